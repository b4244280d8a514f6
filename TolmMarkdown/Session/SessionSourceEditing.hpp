#pragma once

#include "Platform/Observable.hpp"
#include "Platform/ScopedConnection.hpp"
#include "Session/ShownDocument.hpp"
#include "SourceEditor/SourceEditingSession.hpp"

#include <vector>

namespace tolm::session {

class FindAndReplace;
class ReadingPosition;
class SourceEditing;

// The window's session as the source editor sees it, made of the parts it
// reads. Lives no longer than they do.
class SessionSourceEditing final : public editor::SourceEditingSession {
public:
    SessionSourceEditing(const ShownDocument& document, SourceEditing& editing, const FindAndReplace& find,
                         const ReadingPosition& position, const platform::Observable<bool>& focusMode);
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
    const ShownDocument& document_;
    SourceEditing& editing_;
    const FindAndReplace& find_;
    const ReadingPosition& position_;
    const platform::Observable<bool>& focusMode_;
    std::vector<platform::ScopedConnection> connections_;
};

} // namespace tolm::session
