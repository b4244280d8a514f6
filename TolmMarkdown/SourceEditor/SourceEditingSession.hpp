#pragma once

#include "SourceEditor/SourceEditorBridge.hpp"
#include "SourceEditor/SourceFindState.hpp"
#include "SourceEditor/UTF16Range.hpp"
#include "SourceEditor/UndoStack.hpp"

#include <sigc++/signal.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tolm::editor {

// What the source editor needs of the window's session: the open document's
// text and draft, the find request, and where its edits and its bridge go.
class SourceEditingSession {
public:
    virtual ~SourceEditingSession() = default;

    // Empty without a document.
    virtual std::string documentIdentity() const = 0;
    // The draft, else the saved source; empty without a document.
    virtual std::string editingText() const = 0;
    // The complete editor text after every change.
    virtual void updateDraft(const std::string& text) = 0;
    virtual void setSourceEditor(std::weak_ptr<SourceEditorBridge> bridge) = 0;
    // True when the session selected a selection it remembered for this
    // document.
    virtual bool restoreEditingSelection(SourceEditorBridge& bridge) = 0;
    // The 0-based source line of the active heading, if any.
    virtual std::optional<int> activeHeadingSourceLine() const = 0;
    virtual SourceFindState findState() const = 0;
    // The UTF-16 ranges of the find query's matches in a text.
    virtual std::vector<UTF16Range> findMatchRanges(const std::string& query, const std::string& text) const = 0;
    virtual bool focusMode() const = 0;
    // The window's undo history for edits no live text view holds.
    virtual UndoStack& windowUndo() = 0;

    // The document, its draft, the find request or focus mode changed.
    sigc::signal<void()>& signalChanged() { return changed_; }

private:
    sigc::signal<void()> changed_;
};

} // namespace tolm::editor
