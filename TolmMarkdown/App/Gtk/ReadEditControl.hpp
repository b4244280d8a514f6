#pragma once

#include <gtkmm/box.h>
#include <gtkmm/togglebutton.h>

#include <functional>

namespace tolm::app {

// Two linked segments, Read and Edit, showing which mode the document is in.
// A click reports the segment chosen (true for Edit), even the one already
// shown; the owner decides and then calls update() with the mode it is in.
class ReadEditControl : public Gtk::Box {
public:
    explicit ReadEditControl(std::function<void(bool edit)> onChange);

    // Greyed out while disabled; the selected segment follows `isEditing` all the same.
    void update(bool isEditing, bool enabled);

    Gtk::ToggleButton& readSegment() { return read_; }
    Gtk::ToggleButton& editSegment() { return edit_; }

private:
    void select(bool isEditing);

    std::function<void(bool)> onChange_;
    Gtk::ToggleButton read_;
    Gtk::ToggleButton edit_;
};

} // namespace tolm::app
