/*
 * Stacks a scrim over a wrapped control and turns each viewer phase into widget state: opacity,
 * input and accessibility on the control, style classes on the scrim. The constructor sets what
 * holds in every phase, and setPhase rewrites the rest.
 */
#include "Reader/Gtk/ViewerShade.hpp"

#include "Reader/Gtk/ReaderStyles.hpp"

namespace tolm::reader {
namespace {

void setHiddenFromAssistiveTools(Gtk::Widget& widget, bool hidden)
{
    gtk_accessible_update_state(GTK_ACCESSIBLE(widget.gobj()), GTK_ACCESSIBLE_STATE_HIDDEN, hidden, -1);
}

} // namespace

ViewerShade::ViewerShade(Gtk::Widget& content) : content_(content)
{
    ReaderStyles::install();
    set_child(content_);
    scrim_.add_css_class("viewer-scrim");
    // The scrim lies on top even when closed, so it must let the pointer through to the control.
    scrim_.set_can_target(false);
    scrim_.set_name("viewer-scrim");
    setHiddenFromAssistiveTools(scrim_, true);
    add_overlay(scrim_);
}

void ViewerShade::setPhase(MermaidViewerPhase phase)
{
    phase_ = phase;
    // Dismissing still counts as open: the control returns only at closed.
    const bool open = phase != MermaidViewerPhase::closed;
    content_.set_opacity(open ? 0 : 1);
    setHiddenFromAssistiveTools(content_, open);
    content_.set_can_target(!open);
    content_.set_sensitive(!open);
    // The style of the new class decides the transition: none back to closed.
    scrim_.remove_css_class("presented");
    scrim_.remove_css_class("dismissing");
    if (phase == MermaidViewerPhase::presented) {
        scrim_.add_css_class("presented");
    } else if (phase == MermaidViewerPhase::dismissing) {
        scrim_.add_css_class("dismissing");
    }
}

} // namespace tolm::reader
