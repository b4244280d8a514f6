#pragma once

#include "Platform/ScopedConnection.hpp"
#include "SourceEditor/SourceEditingSession.hpp"


#include <vector>

namespace tolm::session {

class WorkspaceSession;

// The window's session as the source editor sees it. Lives no longer than
// the session.
class SessionSourceEditing final : public editor::SourceEditingSession {
public:
    explicit SessionSourceEditing(WorkspaceSession& session);
    SessionSourceEditing(const SessionSourceEditing&) = delete;
    SessionSourceEditing& operator=(const SessionSourceEditing&) = delete;

    // The file and its generation: a reload loads the editor afresh.
    std::string documentIdentity() const override;
    std::string editingText() const override;
    void updateDraft(const std::string& text) override;
    void setSourceEditor(std::weak_ptr<editor::SourceEditorBridge> bridge) override;
    bool restoreEditingSelection(editor::SourceEditorBridge& bridge) override;
    std::optional<int> activeHeadingSourceLine() const override;
    editor::SourceFindState findState() const override;
    std::vector<editor::UTF16Range> findMatchRanges(const std::string& query, const std::string& text) const override;
    bool focusMode() const override;
    editor::UndoStack& windowUndo() override;

private:
    WorkspaceSession& session_;
    std::vector<platform::ScopedConnection> connections_;
};

} // namespace tolm::session
