/*
 * Submits the new text at once, then registers an undo entry that goes through whichever submit
 * action is set when it runs.
 */
#include "Session/SourceUndoRelay.hpp"

namespace tolm::session {

void SourceUndoRelay::apply(const std::string& updated, const std::string& previous, const std::string& actionName)
{
    // Copied first: submitting may replace the submit action.
    const Submit submitNow = state_->submit;
    if (submitNow) {
        submitNow(updated);
    }
    if (!registrar_) {
        return;
    }
    // The scope is copied now: an entry made in scope 3 fails the comparison once beginScope
    // reaches 4.
    registrar_->registerUndo(actionName, [weakState = std::weak_ptr<State>(state_), scope = state_->scope, previous] {
        const auto state = weakState.lock();
        if (!state || state->scope != scope || !state->submit) {
            return;
        }
        const Submit undoSubmit = state->submit;
        undoSubmit(previous);
    });
}

} // namespace tolm::session
