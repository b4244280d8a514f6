/*
 * Makes and destroys the find bar as update() is told to show or hide it; repeating the same value
 * changes nothing.
 */
#include "Reader/Gtk/FindBarSlot.hpp"

#include "Reader/Gtk/FindBar.hpp"

namespace tolm::reader {

FindBarSlot::FindBarSlot(session::FindAndReplace& find, const session::SourceEditing& editing,
                         const session::ShownDocument& document)
    : find_(find), editing_(editing), document_(document)
{}

// Defined here because deleting bar_ needs FindBar's full type.
FindBarSlot::~FindBarSlot() = default;

void FindBarSlot::update(bool shown)
{
    if (shown && !bar_) {
        bar_ = std::make_unique<FindBar>(find_, editing_, document_);
        slot_.append(*bar_);
    } else if (!shown && bar_) {
        slot_.remove(*bar_);
        bar_.reset();
    }
}

} // namespace tolm::reader
