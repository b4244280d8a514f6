#pragma once

#include "Platform/ScopedConnection.hpp"
#include "Reader/FindBarState.hpp"
#include "Session/ShownDocument.hpp"

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>

#include <vector>

namespace tolm::session {
class FindAndReplace;
class SourceEditing;
} // namespace tolm::session

namespace tolm::reader {

// The strip above the reading area that searches the open document and,
// while editing, replaces in it. Holds no search state of its own: it edits
// the find state and calls its find operations, and follows the document
// and whether it is being edited.
class FindBar : public Gtk::Box {
public:
    FindBar(session::FindAndReplace& find, const session::SourceEditing& editing,
            const session::ShownDocument& document);

    const FindBarState& state() const { return state_; }
    bool replaceExpanded() const { return replaceExpanded_; }

private:
    void buildFindRow();
    void buildReplaceRow();
    void update();
    void focusFindField();
    void trackFocus(Gtk::Entry& entry, Gtk::Box& row);
    Gtk::Button* iconButton(const char* icon, const char* tooltip);

    session::FindAndReplace& find_;
    const session::SourceEditing& editing_;
    FindBarState state_;
    bool replaceExpanded_ = false;
    Gtk::Box findRow_{Gtk::Orientation::HORIZONTAL, 2};
    Gtk::Box replaceRow_{Gtk::Orientation::HORIZONTAL, 8};
    Gtk::Widget* replaceRowFrame_ = nullptr;
    Gtk::Button* toggle_ = nullptr;
    Gtk::Entry findField_;
    Gtk::Label status_;
    Gtk::Button* previous_ = nullptr;
    Gtk::Button* next_ = nullptr;
    Gtk::Entry replaceField_;
    Gtk::Button replaceOne_{"Replace"};
    Gtk::Button replaceAll_{"Replace All"};
    std::vector<platform::ScopedConnection> connections_;
};

} // namespace tolm::reader
