/*
 * Builds a text id for a waiting action, in which the path, and for an opened document the anchor,
 * tell actions of one kind apart.
 */
#include "Session/PendingAction.hpp"

namespace tolm::session {

std::string PendingAction::id() const
{
    switch (kind) {
    case Case::open:
        return "open-" + url.string() + "-" + anchor.value_or("");
    case Case::close:
        return "close";
    case Case::stopEditing:
        return "stop-editing";
    case Case::reload:
        return "reload";
    case Case::openFolder:
        return "open-folder-" + url.string();
    case Case::removeFolder:
        return "remove-folder-" + url.string();
    }
    return {};
}

} // namespace tolm::session
