#pragma once

#include "SourceEditor/TextSubmitting.hpp"

#include <string>

namespace tolm::editor {

// The session's way to make a whole-text replacement undoable while no
// source editor is live. The session sets `submit` before each use.
class SourceUndoRelay : public TextSubmitting, public std::enable_shared_from_this<SourceUndoRelay> {
public:
    // The undo history of the relay's window; none registers no undo.
    void setUndoStack(UndoStack* undo) { undo_ = undo; }

    // Returns whether `submit` took the text.
    bool apply(const std::string& updated, const std::string& previous, const std::string& actionName);

private:
    UndoStack* undo_ = nullptr;
};

} // namespace tolm::editor
