#pragma once

#include "SourceEditor/MarkdownShortcut.hpp"
#include "SourceEditor/SourceEdit.hpp"
#include "SourceEditor/SourceEditorBridge.hpp"

#include <memory>
#include <string>

namespace tolm::session {

class WorkspaceSession;

// Edit mode on the session's side: entering and leaving it, the draft fed by
// the editor, edits the session makes (through the live editor, or through
// the undo relay when none is live), the formatting commands, the split
// preview switch, and the page and heading-link copy commands.
class SourceEditing {
public:
    explicit SourceEditing(WorkspaceSession& session) : session_(session) {}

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
