/*
 * Builds one row per diff line between the edited text and the disk snapshot, in a column held to
 * the reading width. update() gathers the lines and the look, stops if neither has changed, and
 * otherwise rebuilds every row. The row builder reads the stored look, so that has to be saved
 * before any row is made. The view subscribes to nothing here: after construction, its owner calls
 * update().
 */
#include "Reader/Gtk/DiffView.hpp"

#include "Reader/Gtk/ReaderStyles.hpp"
#include "Rendering/ReadingType.hpp"
#include "Services/PreferenceStore.hpp"
#include "Session/DocumentWatching.hpp"

#include <adwaita.h>
#include <gtkmm/label.h>
#include <pangomm/attrlist.h>

namespace tolm::reader {
namespace {

using rendering::ReadingDiff::Kind;

} // namespace

DiffView::DiffView(const session::ShownDocument& document, const session::DocumentWatching& watching,
                   const services::PreferenceStore& preferences)
    : document_(document), watching_(watching), preferences_(preferences), clamp_(adw_clamp_new())
{
    ReaderStyles::install();
    set_name("external-diff");
    add_css_class("reader-diff");
    // With no horizontal scrolling, long lines have to wrap; only the height may outgrow the
    // window.
    set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
    rows_.set_margin_start(40);
    rows_.set_margin_end(40);
    rows_.set_margin_top(52);
    rows_.set_margin_bottom(48);
    rows_.set_name("external-diff-rows");
    adw_clamp_set_child(ADW_CLAMP(clamp_), GTK_WIDGET(rows_.gobj()));
    // A threshold of 0 lets the clamp start tightening from the smallest width, so the column
    // eases towards its maximum.
    adw_clamp_set_tightening_threshold(ADW_CLAMP(clamp_), 0);
    gtk_scrolled_window_set_child(gobj(), clamp_);
    update();
}

DiffView::Look DiffView::currentLook() const
{
    return {preferences_.readingFontSize().get(), preferences_.readingWidth().get(),
            std::string(rendering::fontFamily(preferences_.readingType().get()))};
}

void DiffView::update()
{
    const auto& document = document_.get();
    // Unsaved edits win over the source they started from. A missing document or snapshot counts
    // as empty text.
    const std::string edited = document ? document->draft.value_or(document->source) : std::string();
    auto lines = rendering::ReadingDiff::lines(edited, watching_.diskSnapshot.value_or(std::string()));
    const Look look = currentLook();
    // The built_ flag forces the first pass through even when the lines and look equal their
    // default values.
    if (built_ && lines == lines_ && look == look_) {
        return;
    }
    built_ = true;
    lines_ = std::move(lines);
    // The side margins come out of this width: at 700, a row gets at most 700 - 40 - 40 = 620.
    look_ = look;
    // The rows' column is at most the reading width, its padding included.
    adw_clamp_set_maximum_size(ADW_CLAMP(clamp_), static_cast<int>(look_.width));
    while (auto* child = rows_.get_first_child()) {
        rows_.remove(*child);
    }
    for (const auto& line : lines_) {
        rows_.append(*row(line));
    }
}

Gtk::Widget* DiffView::row(const rendering::ReadingDiff::Line& line) const
{
    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, line.kind == Kind::added ? 6 : 0);
    if (line.kind == Kind::added) {
        auto* bar = Gtk::make_managed<Gtk::Box>();
        bar->add_css_class("reader-diff-bar");
        bar->set_name("diff-added-bar");
        box->append(*bar);
    }
    auto* text = Gtk::make_managed<Gtk::Label>(line.text);
    // Document text may hold characters such as < or &, which must show as typed and not be parsed
    // as markup.
    text->set_use_markup(false);
    text->set_wrap(true);
    text->set_wrap_mode(Pango::WrapMode::WORD_CHAR);
    text->set_xalign(0);
    text->set_hexpand(true);
    // Keeps a row at least one font size tall; -1 leaves the width unconstrained.
    text->set_size_request(-1, static_cast<int>(look_.fontSize));
    Pango::AttrList attributes;
    auto family = Pango::Attribute::create_attr_family(look_.family);
    attributes.insert(family);
    // Absolute sizes are in Pango units, 1024 to a pixel, so a font size of 16.5 becomes 16896.
    auto size = Pango::Attribute::create_attr_size_absolute(static_cast<int>(look_.fontSize * PANGO_SCALE));
    attributes.insert(size);
    if (line.kind == Kind::removed) {
        auto strike = Pango::Attribute::create_attr_strikethrough(true);
        attributes.insert(strike);
        text->add_css_class("reader-diff-removed");
        text->set_name("diff-removed");
    } else {
        text->add_css_class("reader-primary");
        text->set_name(line.kind == Kind::added ? "diff-added" : "diff-unchanged");
    }
    text->set_attributes(attributes);
    box->append(*text);
    return box;
}

} // namespace tolm::reader
