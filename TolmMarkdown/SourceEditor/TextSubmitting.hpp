#pragma once

#include "SourceEditor/UndoStack.hpp"

#include <functional>
#include <memory>
#include <string>

namespace tolm::editor {

// Something that takes a whole new source text: the editor bridge and the
// session's undo relay.
class TextSubmitting {
public:
    virtual ~TextSubmitting() = default;

    std::function<void(const std::string&)> submit;
};

// Hands `updated` to the target's submit and registers on `undo` an action
// that hands back `previous` (and so on, redo and undo without limit). The
// entries hold the target weakly. Returns whether the target had a submit
// to take the text; when it had none, or without an undo stack, nothing is
// registered.
bool submitTextWithUndo(const std::string& updated, const std::string& previous, const std::string& name,
                        const std::weak_ptr<TextSubmitting>& target, UndoStack* undo);

} // namespace tolm::editor
