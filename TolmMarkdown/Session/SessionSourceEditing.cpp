#include "Session/SessionSourceEditing.hpp"

#include "Session/TextMatching.hpp"
#include "Session/WorkspaceSession.hpp"

namespace tolm::session {

SessionSourceEditing::SessionSourceEditing(WorkspaceSession& session) : session_(session)
{
    const auto changed = [this](const auto&) { signalChanged().emit(); };
    connections_.push_back(session_.document.signalChanged().connect(changed));
    connections_.push_back(session_.interaction.signalChanged().connect(changed));
    connections_.push_back(session_.findBarVisible.signalChanged().connect(changed));
    connections_.push_back(session_.findQuery.signalChanged().connect(changed));
    connections_.push_back(session_.findIndex.signalChanged().connect(changed));
    connections_.push_back(session_.findToken.signalChanged().connect(changed));
    connections_.push_back(session_.focusMode.signalChanged().connect(changed));
}

std::string SessionSourceEditing::documentIdentity() const
{
    const auto& document = session_.document.get();
    if (!document) {
        return {};
    }
    return document->url.string() + '\n' + std::to_string(document->generation);
}

std::string SessionSourceEditing::editingText() const
{
    const auto& document = session_.document.get();
    return document ? document->draft.value_or(document->source) : std::string();
}

void SessionSourceEditing::updateDraft(const std::string& text) { session_.updateDraft(text); }

void SessionSourceEditing::setSourceEditor(std::weak_ptr<editor::SourceEditorBridge> bridge)
{
    session_.sourceEditor = std::move(bridge);
}

bool SessionSourceEditing::restoreEditingSelection(editor::SourceEditorBridge& bridge)
{
    return session_.restoreEditingSelection(bridge);
}

std::optional<int> SessionSourceEditing::activeHeadingSourceLine() const
{
    const auto& document = session_.document.get();
    const auto& active = session_.activeHeadingID.get();
    if (!document || !active) {
        return std::nullopt;
    }
    for (const auto& heading : document->rendered.headings) {
        if (heading.id == *active) {
            return heading.sourceLine;
        }
    }
    return std::nullopt;
}

editor::SourceFindState SessionSourceEditing::findState() const
{
    return {session_.findQuery.get(), static_cast<int>(session_.findIndex.get()),
            static_cast<long>(session_.findToken.get()),
            session_.findBarVisible.get() && isEditingLike(session_.interaction.get())};
}

std::vector<editor::UTF16Range> SessionSourceEditing::findMatchRanges(const std::string& query,
                                                                      const std::string& text) const
{
    return session::findMatchRanges(query, text);
}

bool SessionSourceEditing::focusMode() const { return session_.focusMode.get(); }

editor::UndoStack& SessionSourceEditing::windowUndo() { return session_.undoHistory; }

} // namespace tolm::session
