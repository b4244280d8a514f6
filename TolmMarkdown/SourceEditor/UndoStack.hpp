#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tolm::editor {

// A window's own undo history for the edits that no live text view holds.
// An action registered while undoing becomes the redo, one registered while
// redoing the next undo; a fresh one clears the redos. The entries belong to
// one document: moving to another document drops them, so undo never brings
// one document's text into another.
class UndoStack {
public:
    using Action = std::function<void()>;

    void registerUndo(std::string name, Action action);

    bool canUndo() const { return !undos_.empty(); }
    bool canRedo() const { return !redos_.empty(); }
    std::optional<std::string> undoActionName() const;
    std::optional<std::string> redoActionName() const;
    void undo();
    void redo();

    void setDocument(const std::string& identity);
    void clear();

private:
    struct Entry {
        std::string name;
        Action action;
    };
    enum class Phase { idle, undoing, redoing };

    std::vector<Entry> undos_;
    std::vector<Entry> redos_;
    Phase phase_ = Phase::idle;
    std::string document_;
};

} // namespace tolm::editor
