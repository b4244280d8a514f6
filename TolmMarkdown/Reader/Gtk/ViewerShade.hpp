#pragma once

#include "Reader/MermaidViewerPhase.hpp"

#include <gtkmm/box.h>
#include <gtkmm/overlay.h>

namespace tolm::reader {

// Wraps a control of the reading area that steps back while the page's
// diagram viewer is open: the control vanishes at once, takes no input, is
// hidden from assistive technologies, and its area dims under a scrim that
// fades in while the viewer is presented and out while it is dismissed.
// GTK drops the fades when animations are off (our reduced motion).
class ViewerShade : public Gtk::Overlay {
public:
    explicit ViewerShade(Gtk::Widget& content);

    void setPhase(MermaidViewerPhase phase);
    MermaidViewerPhase phase() const { return phase_; }
    Gtk::Widget& scrim() { return scrim_; }

private:
    Gtk::Widget& content_;
    Gtk::Box scrim_;
    MermaidViewerPhase phase_ = MermaidViewerPhase::closed;
};

} // namespace tolm::reader
