#pragma once

#include "Platform/Observable.hpp"
#include "Session/DocumentInteraction.hpp"
#include "SourceEditor/MarkdownShortcut.hpp"
#include "SourceEditor/SourceEdit.hpp"
#include "SourceEditor/SourceEditorBridge.hpp"
#include "SourceEditor/SourceUndoRelay.hpp"
#include "SourceEditor/UTF16Range.hpp"
#include "SourceEditor/UndoStack.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace tolm::session {

class WorkspaceSession;

// Edit mode on the session's side: entering and leaving it, the draft fed by
// the editor, edits the session makes (through the live editor, or through
// the undo relay when none is live), the formatting commands, the split
// preview switch, and the page and heading-link copy commands.
class SourceEditing {
public:
    template <typename T>
    using Property = platform::Observable<T>;

    explicit SourceEditing(WorkspaceSession& session);
    SourceEditing(const SourceEditing&) = delete;
    SourceEditing& operator=(const SourceEditing&) = delete;

    // Reading, editing, or an external change shown over edits.
    Property<DocumentInteraction> interaction{DocumentInteraction::reading};

    // The window's undo history for edits that no live source editor holds;
    // it is emptied whenever another document is shown.
    editor::UndoStack undoHistory;
    const std::shared_ptr<editor::SourceUndoRelay> sourceUndo = std::make_shared<editor::SourceUndoRelay>();
    std::weak_ptr<editor::SourceEditorBridge> sourceEditor;
    // The caret when edit mode was left, and the document it belongs to.
    Property<std::optional<editor::UTF16Range>> editingSelection;
    Property<std::optional<std::string>> editingSelectionIdentity;
    // The rendered page's copy request.
    Property<std::int64_t> copyPageToken{0};


    void toggleEditing();
    void rememberEditingPosition();
    void finishLeavingEditing();
    void toggleEditingPreview();
    bool canApplyMarkdownShortcut() const;
    void applyMarkdownShortcut(editor::MarkdownShortcut kind);
    void applySourceEdit(const editor::SourceEdit& edit);
    void updateDraft(const std::string& text);
    bool restoreEditingSelection(editor::SourceEditorBridge& bridge);
    void syncSourceToPreviewHeading(const std::string& headingID);
    void copyPageText();
    bool canCopyHeadingLink() const;
    void copyHeadingLink();
    void toggleOutline();

private:
    // The registered editor when its text view is on screen.
    std::shared_ptr<editor::SourceEditorBridge> liveBridge() const;

    WorkspaceSession& session_;
};

} // namespace tolm::session
