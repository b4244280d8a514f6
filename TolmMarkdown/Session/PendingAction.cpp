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
    }
    return {};
}

} // namespace tolm::session
