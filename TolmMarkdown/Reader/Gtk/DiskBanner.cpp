/*
 * Turns a disk notice into a row with an icon, a message and action buttons, and carries out the
 * action clicked. The content is worked out from the notice and from whether the external changes
 * are showing. The widgets are built once in the constructor; later, update() only rewrites button
 * titles, matching them by position. Clicks go to act(), which changes the shared watching state
 * or calls into it. The banner never removes itself: its slot does that when the layout asks for
 * something else.
 */
#include "Reader/Gtk/DiskBanner.hpp"

#include "Reader/Gtk/ReaderStyles.hpp"
#include "Session/DocumentWatching.hpp"
#include "Session/UsageRecorder.hpp"

#include <gtkmm/image.h>
#include <gtkmm/label.h>

namespace tolm::reader {
namespace {

using Action = DiskBannerContent::Action;
using Style = DiskBannerContent::Style;
using Tone = DiskBannerContent::Tone;

const char* toneClass(Tone tone)
{
    switch (tone) {
    case Tone::success:
        return "reader-success";
    case Tone::warning:
        return "reader-warning";
    case Tone::accent:
        // Accent leaves the switch for the shared return below, so every path yields a class name.
        break;
    }
    return "reader-accent";
}

} // namespace

// The content is built from the notice_ member because the parameter has already been moved from.
// This relies on notice_ being declared before content_, as members are initialised in declaration
// order.
DiskBanner::DiskBanner(session::DocumentWatching& watching, session::UsageRecorder& usage, session::DiskNotice notice)
    : Gtk::Box(Gtk::Orientation::VERTICAL),
      watching_(watching),
      usage_(usage),
      notice_(std::move(notice)),
      content_(DiskBannerContent::of(notice_, watching_.showingExternalChanges.get()))
{
    ReaderStyles::install();
    add_css_class("reader-banner");
    // Assistive technologies meet the banner as one alert labelled with the
    // message; GTK of this age has no separate announcement request.
    GtkWidget* row = GTK_WIDGET(g_object_new(GTK_TYPE_BOX, "orientation", GTK_ORIENTATION_HORIZONTAL, "spacing", 12,
                                             "accessible-role", GTK_ACCESSIBLE_ROLE_ALERT, nullptr));
    gtk_widget_set_name(row, content_.identifier.c_str());
    gtk_accessible_update_property(GTK_ACCESSIBLE(row), GTK_ACCESSIBLE_PROPERTY_LABEL, content_.message.c_str(), -1);
    gtk_widget_set_margin_start(row, 16);
    gtk_widget_set_margin_end(row, 16);
    gtk_widget_set_margin_top(row, 10);
    gtk_widget_set_margin_bottom(row, 10);
    gtk_box_append(gobj(), row);
    auto* box = Glib::wrap(GTK_BOX(row));

    auto* icon = Gtk::make_managed<Gtk::Image>();
    icon->set_from_icon_name(content_.iconName);
    icon->set_pixel_size(16);
    icon->set_size_request(22, -1);
    icon->add_css_class(toneClass(content_.tone));
    // The icon adds nothing to the message for a screen reader, so it is hidden there.
    gtk_accessible_update_state(GTK_ACCESSIBLE(icon->gobj()), GTK_ACCESSIBLE_STATE_HIDDEN, TRUE, -1);
    box->append(*icon);

    auto* message = Gtk::make_managed<Gtk::Label>(content_.message);
    message->set_name("disk-banner-message");
    message->add_css_class("reader-primary");
    message->set_wrap(true);
    message->set_xalign(0);
    message->set_hexpand(true);
    box->append(*message);

    for (const auto& choice : content_.buttons) {
        auto* button = Gtk::make_managed<Gtk::Button>(choice.title);
        if (choice.style == Style::prominent) {
            button->add_css_class("suggested-action");
        } else if (choice.style == Style::borderless) {
            button->add_css_class("flat");
        }
        button->set_valign(Gtk::Align::CENTER);
        // The action is copied into the handler, so a button keeps the action it was built with
        // even after update() replaces content_.
        button->signal_clicked().connect([this, action = choice.action] { act(action); });
        box->append(*button);
        // Kept in the order of content_.buttons, which update() relies on to pair them by index.
        buttons_.push_back(button);
    }
}

void DiskBanner::update()
{
    // The same notice has to give the same number of buttons as at construction, because the loop
    // runs over the existing buttons.
    content_ = DiskBannerContent::of(notice_, watching_.showingExternalChanges.get());
    for (std::size_t index = 0; index < buttons_.size(); ++index) {
        if (buttons_[index]->get_label().raw() != content_.buttons[index].title) {
            buttons_[index]->set_label(content_.buttons[index].title);
        }
    }
}

// Without buttons nothing takes focus. If the first button is not mapped yet, the grab waits for
// its map signal and happens once.
void DiskBanner::announce()
{
    if (buttons_.empty()) {
        return;
    }
    if (buttons_.front()->get_mapped()) {
        buttons_.front()->grab_focus();
        return;
    }
    focusOnMap_ = buttons_.front()->signal_map().connect([this] {
        focusOnMap_.disconnect();
        buttons_.front()->grab_focus();
    });
}

void DiskBanner::act(Action action)
{
    switch (action) {
    case Action::dismiss:
        watching_.diskNotice.set(std::nullopt);
        break;
    case Action::reload:
        watching_.reloadDocument();
        break;
    case Action::toggleChanges:
        // The state is flipped before it is recorded, so the usage entry names the result: hidden
        // changes become shown and are recorded as "show_changes".
        watching_.showingExternalChanges.set(!watching_.showingExternalChanges.get());
        usage_.conflictResolutionSelected(watching_.showingExternalChanges.get() ? "show_changes" : "hide_changes");
        break;
    case Action::keepEdits:
        watching_.keepEdits();
        break;
    case Action::reloadFromDisk:
        watching_.reloadFromDisk();
        break;
    }
}

} // namespace tolm::reader
