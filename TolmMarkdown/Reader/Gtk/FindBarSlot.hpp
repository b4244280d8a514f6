#pragma once

#include "Reader/Gtk/ViewerShade.hpp"
#include "Reader/MermaidViewerPhase.hpp"
#include "Session/ShownDocument.hpp"

#include <gtkmm/box.h>

#include <memory>

namespace tolm::session {
class FindAndReplace;
class SourceEditing;
} // namespace tolm::session

namespace tolm::reader {

class FindBar;

// The reading area's top row for the find bar: the bar is made when the
// screen shows it and dropped when it hides, so each showing starts afresh.
class FindBarSlot {
public:
    FindBarSlot(session::FindAndReplace& find, const session::SourceEditing& editing,
                const session::ShownDocument& document);
    ~FindBarSlot();
    FindBarSlot(const FindBarSlot&) = delete;
    FindBarSlot& operator=(const FindBarSlot&) = delete;

    Gtk::Widget& widget() { return shade_; }
    void update(bool shown);
    void setPhase(MermaidViewerPhase phase) { shade_.setPhase(phase); }

private:
    session::FindAndReplace& find_;
    const session::SourceEditing& editing_;
    const session::ShownDocument& document_;
    Gtk::Box slot_{Gtk::Orientation::VERTICAL};
    ViewerShade shade_{slot_};
    std::unique_ptr<FindBar> bar_;
};

} // namespace tolm::reader
