#pragma once

#include <gtkmm/box.h>
#include <gtkmm/droptarget.h>
#include <gtkmm/label.h>

namespace tolm::session {
class ItemOpener;
}

namespace tolm::app {

// Takes files and folders dropped on `target` and hands them all to the
// item opener, which decides where each opens; shows itself (an accent frame
// with a hint) while a drag is over the window, and lets every pointer event
// through. A drop is always accepted.
class FileDropOverlay : public Gtk::Box {
public:
    FileDropOverlay(Gtk::Widget& target, session::ItemOpener& opener);

    const Glib::RefPtr<Gtk::DropTarget>& dropTarget() const { return dropTarget_; }

private:
    bool dropped(const Glib::ValueBase& value);

    session::ItemOpener& opener_;
    Glib::RefPtr<Gtk::DropTarget> dropTarget_;
    Gtk::Label hint_{"Drop a Markdown file or a folder"};
};

} // namespace tolm::app
