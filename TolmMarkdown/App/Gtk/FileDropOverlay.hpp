#pragma once

#include <gtkmm/box.h>
#include <gtkmm/droptarget.h>
#include <gtkmm/label.h>

namespace tolm::session {
class WorkspaceSession;
}

namespace tolm::app {

// Takes files and folders dropped on `target` and hands them all to the
// session, which decides where each opens; shows itself (an accent frame
// with a hint) while a drag is over the window, and lets every pointer event
// through. A drop is always accepted.
class FileDropOverlay : public Gtk::Box {
public:
    FileDropOverlay(Gtk::Widget& target, session::WorkspaceSession& session);

    const Glib::RefPtr<Gtk::DropTarget>& dropTarget() const { return dropTarget_; }

private:
    bool dropped(const Glib::ValueBase& value);

    session::WorkspaceSession& session_;
    Glib::RefPtr<Gtk::DropTarget> dropTarget_;
    Gtk::Label hint_{"Drop a Markdown file or a folder"};
};

} // namespace tolm::app
