#include "Reader/Gtk/FindBarSlot.hpp"

#include "Reader/Gtk/FindBar.hpp"

namespace tolm::reader {

FindBarSlot::FindBarSlot(session::WorkspaceSession& session)
    : session_(session)
{}

FindBarSlot::~FindBarSlot() = default;

void FindBarSlot::update(bool shown)
{
    if (shown && !bar_) {
        bar_ = std::make_unique<FindBar>(session_);
        slot_.append(*bar_);
    } else if (!shown && bar_) {
        slot_.remove(*bar_);
        bar_.reset();
    }
}

} // namespace tolm::reader
