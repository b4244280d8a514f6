/*
 * Submits a text and registers its own reversal: each undo or redo runs the same function with the
 * two texts swapped.
 */
#include "SourceEditor/TextSubmitting.hpp"

namespace tolm::editor {

bool submitTextWithUndo(const std::string& updated, const std::string& previous, const std::string& name,
                        const std::weak_ptr<TextSubmitting>& target, UndoStack* undo)
{
    const auto submitter = target.lock();
    const bool submitted = submitter && submitter->submit;
    if (submitted) {
        submitter->submit(updated);
    }
    // An edit that nobody took leaves nothing to undo.
    if (submitted && undo != nullptr) {
        // The texts are captured by copy but the stack by pointer, so it must still exist when the
        // action runs.
        undo->registerUndo(name, [updated, previous, name, target, undo] {
            submitTextWithUndo(previous, updated, name, target, undo);
        });
    }
    return submitted;
}

} // namespace tolm::editor
