/*
 * Picks an edit's undo label; a set actionName wins, even empty.
 */
#include "SourceEditor/SourceEdit.hpp"

namespace tolm::editor {

std::string SourceEdit::undoActionName() const
{
    if (actionName) {
        return *actionName;
    }
    return undoAsGroup ? "Replace All" : "Replace";
}

} // namespace tolm::editor
