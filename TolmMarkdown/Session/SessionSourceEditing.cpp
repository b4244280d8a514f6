/*
 * Presents several parts of the window's session to the source editor as one object. Reads are
 * answered from the shown document, the find state and the reading position at the moment of the
 * call, and edits are passed on to the editing part. A change in any observed part is turned into
 * a single change signal.
 */
#include "Session/SessionSourceEditing.hpp"

#include "Session/FindAndReplace.hpp"
#include "Session/ReadingPosition.hpp"
#include "Session/SourceEditing.hpp"
#include "Session/TextMatching.hpp"

namespace tolm::session {

SessionSourceEditing::SessionSourceEditing(const ShownDocument& document, SourceEditing& editing,
                                           const FindAndReplace& find, const ReadingPosition& position,
                                           const platform::Observable<bool>& focusMode)
    : document_(document)
    , editing_(editing)
    , find_(find)
    , position_(position)
    , focusMode_(focusMode)
{
    // Generic because the observed values differ in type. The value is dropped, so a listener has
    // to read again what it needs.
    const auto changed = [this](const auto&) { signalChanged().emit(); };
    connections_.push_back(document_.signalChanged().connect(changed));
    connections_.push_back(editing_.interaction.signalChanged().connect(changed));
    connections_.push_back(find_.findBarVisible.signalChanged().connect(changed));
    connections_.push_back(find_.findQuery.signalChanged().connect(changed));
    connections_.push_back(find_.findIndex.signalChanged().connect(changed));
    connections_.push_back(find_.findToken.signalChanged().connect(changed));
    connections_.push_back(focusMode_.signalChanged().connect(changed));
}

std::string SessionSourceEditing::documentIdentity() const
{
    const auto& document = document_.get();
    if (!document) {
        return {};
    }
    // The newline keeps path and generation apart: without it, "/a/b1" at generation 2 and "/a/b"
    // at generation 12 would both read "/a/b12".
    return document->url.string() + '\n' + std::to_string(document->generation);
}

std::string SessionSourceEditing::editingText() const
{
    const auto& document = document_.get();
    // A draft wins whenever one exists, even an empty one, so a text the user has cleared doesn't
    // fall back to the source.
    return document ? document->draft.value_or(document->source) : std::string();
}

void SessionSourceEditing::updateDraft(const std::string& text)
{
    editing_.updateDraft(text);
}

void SessionSourceEditing::setSourceEditor(std::weak_ptr<editor::SourceEditorBridge> bridge)
{
    editing_.sourceEditor = std::move(bridge);
}

bool SessionSourceEditing::restoreEditingSelection(editor::SourceEditorBridge& bridge)
{
    return editing_.restoreEditingSelection(bridge);
}

std::optional<int> SessionSourceEditing::activeHeadingSourceLine() const
{
    const auto& document = document_.get();
    const auto& active = position_.activeHeadingID.get();
    if (!document || !active) {
        return std::nullopt;
    }
    // An active heading that the current rendering doesn't contain gives nothing, just like having
    // no active heading.
    for (const auto& heading : document->rendered.headings) {
        if (heading.id() == *active) {
            return heading.sourceLine;
        }
    }
    return std::nullopt;
}

editor::SourceFindState SessionSourceEditing::findState() const
{
    // Query, index and token are passed on even while the find bar is hidden. The last field is
    // true when the bar is visible and the interaction counts as editing.
    return {find_.findQuery.get(), static_cast<int>(find_.findIndex.get()), static_cast<long>(find_.findToken.get()),
            find_.findBarVisible.get() && isEditingLike(editing_.interaction.get())};
}

std::vector<editor::UTF16Range> SessionSourceEditing::findMatchRanges(const std::string& query,
                                                                      const std::string& text) const
{
    // The qualifier selects the free function. Unqualified, the name would find this method and
    // call it again without end.
    return session::findMatchRanges(query, text);
}

bool SessionSourceEditing::focusMode() const
{
    return focusMode_.get();
}

editor::UndoStack& SessionSourceEditing::windowUndo()
{
    return editing_.undoHistory;
}

} // namespace tolm::session
