/*
 * Keeps two stacks of named actions, with the phase deciding which one a registration joins. Undo
 * and redo pop the newest entry and run it with the phase set, so that what the action registers
 * lands on the opposite stack.
 */
#include "SourceEditor/UndoStack.hpp"

namespace tolm::editor {

void UndoStack::registerUndo(std::string name, Action action)
{
    Entry entry{std::move(name), std::move(action)};
    switch (phase_) {
    case Phase::undoing:
        redos_.push_back(std::move(entry));
        break;
    case Phase::redoing:
        undos_.push_back(std::move(entry));
        break;
    case Phase::idle:
        undos_.push_back(std::move(entry));
        redos_.clear();
        break;
    }
}

std::optional<std::string> UndoStack::undoActionName() const
{
    return undos_.empty() ? std::nullopt : std::optional(undos_.back().name);
}

std::optional<std::string> UndoStack::redoActionName() const
{
    return redos_.empty() ? std::nullopt : std::optional(redos_.back().name);
}

void UndoStack::undo()
{
    // A call made from inside a running action is ignored, because the phase is not idle then.
    if (undos_.empty() || phase_ != Phase::idle) {
        return;
    }
    // The entry is taken off before it runs, since the action may itself change the stacks.
    Entry entry = std::move(undos_.back());
    undos_.pop_back();
    phase_ = Phase::undoing;
    entry.action();
    phase_ = Phase::idle;
}

void UndoStack::redo()
{
    if (redos_.empty() || phase_ != Phase::idle) {
        return;
    }
    Entry entry = std::move(redos_.back());
    redos_.pop_back();
    phase_ = Phase::redoing;
    entry.action();
    phase_ = Phase::idle;
}

void UndoStack::setDocument(const std::string& identity)
{
    // Naming the same document again keeps its history.
    if (identity != document_) {
        document_ = identity;
        clear();
    }
}

void UndoStack::clear()
{
    undos_.clear();
    redos_.clear();
}

} // namespace tolm::editor
