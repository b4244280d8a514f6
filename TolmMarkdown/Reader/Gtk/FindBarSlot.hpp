#pragma once

#include "Reader/Gtk/ViewerShade.hpp"
#include "Reader/MermaidViewerPhase.hpp"

#include <gtkmm/box.h>

#include <memory>

namespace tolm::session {
class WorkspaceSession;
}

namespace tolm::reader {

class FindBar;

// The reading area's top row for the find bar: the bar is made when the
// session shows it and dropped when it hides, so each showing starts afresh.
class FindBarSlot {
public:
    explicit FindBarSlot(session::WorkspaceSession& session);
    ~FindBarSlot();
    FindBarSlot(const FindBarSlot&) = delete;
    FindBarSlot& operator=(const FindBarSlot&) = delete;

    Gtk::Widget& widget() { return shade_; }
    void update(bool shown);
    void setPhase(MermaidViewerPhase phase) { shade_.setPhase(phase); }

private:
    session::WorkspaceSession& session_;
    Gtk::Box slot_{Gtk::Orientation::VERTICAL};
    ViewerShade shade_{slot_};
    std::unique_ptr<FindBar> bar_;
};

} // namespace tolm::reader
