/*
 * Passes a whole-text replacement to submitTextWithUndo with a weak reference to the relay and its
 * undo stack.
 */
#include "SourceEditor/SourceUndoRelay.hpp"

namespace tolm::editor {

bool SourceUndoRelay::apply(const std::string& updated, const std::string& previous, const std::string& actionName)
{
    return submitTextWithUndo(updated, previous, actionName, weak_from_this(), undo_);
}

} // namespace tolm::editor
