#include "Session/SessionSourceEditing.hpp"

#include "Session/FindAndReplace.hpp"
#include "Session/ReadingPosition.hpp"
#include "Session/SourceEditing.hpp"
#include "Session/TextMatching.hpp"
#include "Session/WorkspaceSession.hpp"

namespace tolm::session {

SessionSourceEditing::SessionSourceEditing(WorkspaceSession& session) : session_(session)
{
    const auto changed = [this](const auto&) { signalChanged().emit(); };
    connections_.push_back(session_.document.signalChanged().connect(changed));
    connections_.push_back(session_.sourceEditing().interaction.signalChanged().connect(changed));
    FindAndReplace& find = session_.findAndReplace();
    connections_.push_back(find.findBarVisible.signalChanged().connect(changed));
    connections_.push_back(find.findQuery.signalChanged().connect(changed));
    connections_.push_back(find.findIndex.signalChanged().connect(changed));
    connections_.push_back(find.findToken.signalChanged().connect(changed));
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

void SessionSourceEditing::updateDraft(const std::string& text) { session_.sourceEditing().updateDraft(text); }

void SessionSourceEditing::setSourceEditor(std::weak_ptr<editor::SourceEditorBridge> bridge)
{
    session_.sourceEditing().sourceEditor = std::move(bridge);
}

bool SessionSourceEditing::restoreEditingSelection(editor::SourceEditorBridge& bridge)
{
    return session_.sourceEditing().restoreEditingSelection(bridge);
}

std::optional<int> SessionSourceEditing::activeHeadingSourceLine() const
{
    const auto& document = session_.document.get();
    const auto& active = session_.readingPosition().activeHeadingID.get();
    if (!document || !active) {
        return std::nullopt;
    }
    for (const auto& heading : document->rendered.headings) {
        if (heading.id() == *active) {
            return heading.sourceLine;
        }
    }
    return std::nullopt;
}

editor::SourceFindState SessionSourceEditing::findState() const
{
    const FindAndReplace& find = session_.findAndReplace();
    return {find.findQuery.get(), static_cast<int>(find.findIndex.get()), static_cast<long>(find.findToken.get()),
            find.findBarVisible.get() && isEditingLike(session_.sourceEditing().interaction.get())};
}

std::vector<editor::UTF16Range> SessionSourceEditing::findMatchRanges(const std::string& query,
                                                                      const std::string& text) const
{
    return session::findMatchRanges(query, text);
}

bool SessionSourceEditing::focusMode() const { return session_.focusMode.get(); }

editor::UndoStack& SessionSourceEditing::windowUndo() { return session_.sourceEditing().undoHistory; }

} // namespace tolm::session
