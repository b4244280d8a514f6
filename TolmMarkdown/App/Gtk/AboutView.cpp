/*
 * Builds the whole About content in the constructor: a card with the icon beside the name, version
 * and tagline, and the privacy sentence below it. The labels and boxes made here are managed, so
 * each belongs to the container it is appended to.
 */
#include "App/Gtk/AboutView.hpp"

#include "App/AboutVersionLine.hpp"
#include "Screens/Gtk/ScreenWidgets.hpp"

#include <gtkmm/label.h>

namespace tolm::app {
namespace {

Gtk::Label* line(const std::string& text, const char* cssClass)
{
    auto* label = Gtk::make_managed<Gtk::Label>(text);
    label->set_xalign(0);
    label->add_css_class(cssClass);
    return label;
}

} // namespace

AboutView::AboutView(const platform::BundleInfo& bundle) : Gtk::Box(Gtk::Orientation::VERTICAL, 14)
{
    set_name("about");
    // The margin comes on top of the requested size: 420 - 2 * 24 = 372, and 24 on either side
    // makes 420 again.
    set_size_request(kWidth - 2 * kPadding, -1);
    set_hexpand(false);
    set_vexpand(false);
    set_margin(kPadding);

    auto* card = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 14);
    card->add_css_class("about-card");
    card->set_hexpand(true);
    auto* icon = screens::ScreenWidgets::applicationIcon(64);
    icon->set_valign(Gtk::Align::CENTER);
    card->append(*icon);
    auto* text = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 2);
    text->set_valign(Gtk::Align::CENTER);
    text->append(*line("Tolm Markdown", "title-2"));
    auto* version = line(aboutVersionLine(bundle), "dim-label");
    version->set_name("about.version");
    text->append(*version);
    text->append(*line(kTagline, "dim-label"));
    card->append(*text);
    append(*card);

    auto* privacy = line(kPrivacy, "about-privacy");
    privacy->set_wrap(true);
    // Keeps the sentence from asking for its full one-line width; it expands and wraps within the
    // width the view has.
    privacy->set_max_width_chars(1);
    privacy->set_hexpand(true);
    append(*privacy);
}

} // namespace tolm::app
