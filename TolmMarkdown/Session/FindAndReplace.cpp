/*
 * Keeps the find bar's query, index and match count in step with whichever view is showing. While
 * the user reads, a raised findToken marks a new search, and the page's answer is taken only if it
 * carries the current token and query. While the user edits, matches are counted directly in the
 * draft text whenever the count is asked for. Replacing works only in editing: the new text is
 * computed first, then handed to the source editor as an edit.
 */
#include "Session/FindAndReplace.hpp"

#include "Session/EditingPreview.hpp"
#include "Session/FindReplacement.hpp"
#include "Session/SourceEditing.hpp"
#include "Session/TextMatching.hpp"
#include "Session/UsageMonitoring.hpp"
#include "Session/UsageRecorder.hpp"
#include "Session/WorkspaceSession.hpp"
#include "SourceEditor/SourceEdit.hpp"
#include "SourceEditor/SourceEditorBridge.hpp"

#include <algorithm>

namespace tolm::session {

std::string FindAndReplace::editingText() const
{
    const auto& document = session_.document.get();
    if (!document) {
        return {};
    }
    // A draft that exists but is empty is still used; the source stands in only when there is no
    // draft at all.
    return document->draft.value_or(document->source);
}

void FindAndReplace::showFindBar()
{
    WorkspaceSession& s = session_;
    if (!s.document.get()) {
        return;
    }
    // Only plain reading turns into searching. An editing mode is left alone, so the bar then
    // works on the source text.
    if (s.sourceEditing().interaction.get() == DocumentInteraction::reading) {
        s.sourceEditing().interaction.set(DocumentInteraction::searching);
    }
    const bool wasVisible = findBarVisible.get();
    findBarVisible.set(true);
    focusFindField.set(true);
    // Asking for the bar while it is already open keeps the current match and only moves focus to
    // the field.
    if (!wasVisible) {
        findIndex.set(0);
    }
    WorkspaceSession::bump(findToken);
}

void FindAndReplace::closeFindBar()
{
    WorkspaceSession& s = session_;
    // Decides at the end whether focus returns to the editor or to the rendered page.
    const bool wasEditing = isEditingLike(s.sourceEditing().interaction.get());
    findQuery.set("");
    replaceCaption.set(std::nullopt);
    findIndex.set(0);
    renderedFindCount.set(0);
    // findToken starts at 0, so -1 cannot be taken for an answer to the current search.
    renderedFindToken.set(-1);
    findBarVisible.set(false);
    WorkspaceSession::bump(findToken);
    if (s.sourceEditing().interaction.get() == DocumentInteraction::searching) {
        s.sourceEditing().interaction.set(DocumentInteraction::reading);
        s.editingPreview().reset();
    }
    if (wasEditing) {
        // The editor is focused only if it still exists and its text view could be refreshed.
        if (const auto bridge = s.sourceEditing().sourceEditor.lock(); bridge && bridge->refreshTextView()) {
            bridge->focus();
        }
    } else if (focusRenderedPage) {
        focusRenderedPage();
    }
}

void FindAndReplace::updateFindQuery(const std::string& query)
{
    findQuery.set(query);
    replaceCaption.set(std::nullopt);
    renderedFindCount.set(0);
    renderedFindToken.set(-1);
    findIndex.set(0);
    // Raised last, once the query and index that the new token stands for are in place.
    WorkspaceSession::bump(findToken);
}

std::int64_t FindAndReplace::findMatchCount() const
{
    const WorkspaceSession& s = session_;
    if (isEditingLike(s.sourceEditing().interaction.get())) {
        return sourceFindMatchCount();
    }
    // An answer to an older token does not count. Stepping raises the token too, so the count is
    // 0, and a further step does nothing, until the page has answered again.
    if (renderedFindToken.get() != findToken.get()) {
        return 0;
    }
    return std::max<std::int64_t>(renderedFindCount.get(), 0);
}

std::int64_t FindAndReplace::sourceFindMatchCount() const
{
    if (!session_.document.get()) {
        return 0;
    }
    // Searches the whole text on every call; nothing is cached, so the count follows each edit.
    return static_cast<std::int64_t>(matchByteRanges(findQuery.get(), editingText()).size());
}

void FindAndReplace::applyRenderedFindResult(std::int64_t count, std::int64_t token, const std::string& query)
{
    WorkspaceSession& s = session_;
    // Answers can arrive late: after the bar closed, after editing began, or after the query
    // changed. Such answers are dropped before they touch any state.
    if (!findBarVisible.get() || isEditingLike(s.sourceEditing().interaction.get()) || token != findToken.get() ||
        query != findQuery.get()) {
        return;
    }
    const std::int64_t found = std::max<std::int64_t>(count, 0);
    renderedFindCount.set(found);
    renderedFindToken.set(token);
    s.services().usage.searchUsed("document", "find", query, found);
    if (count < 1) {
        findIndex.set(0);
        return;
    }
    // The index still points at a match, so no further round with the page is needed.
    if (findIndex.get() >= 0 && findIndex.get() < found) {
        return;
    }
    // With index 4 and only 3 matches, the search restarts at 0 under a new token. The next answer
    // finds 0 in range, which ends the exchange.
    findIndex.set(0);
    WorkspaceSession::bump(findToken);
}

void FindAndReplace::stepFindMatch(int step)
{
    // The count comes from the page or from the source text depending on the mode, so one stepping
    // rule serves both.
    const auto next =
        FindReplacement::wrappedFindIndex(static_cast<int>(findIndex.get()), step, static_cast<int>(findMatchCount()));
    if (!next) {
        return;
    }
    findIndex.set(*next);
    WorkspaceSession::bump(findToken);
}

void FindAndReplace::replaceCurrentMatch()
{
    WorkspaceSession& s = session_;
    if (!s.document.get() || !isEditingLike(s.sourceEditing().interaction.get())) {
        return;
    }
    const std::string text = editingText();
    const std::string replacement = replaceText.get();
    auto replaced = FindReplacement::replaceMatch(findQuery.get(), text, static_cast<int>(findIndex.get()),
                                                  replacement);
    if (!replaced) {
        return;
    }
    // The index moves on even when the replacement equals the match. Replacing "cat" with "cat"
    // therefore steps to the next match but makes no edit.
    findIndex.set(replaced->nextIndex);
    WorkspaceSession::bump(findToken);
    if (replaced->text == text) {
        return;
    }
    applyReplacement(text, std::move(replaced->text), replaced->replaced, replacement);
}

void FindAndReplace::replaceAllMatches()
{
    WorkspaceSession& s = session_;
    if (!s.document.get() || !isEditingLike(s.sourceEditing().interaction.get())) {
        return;
    }
    const std::string text = editingText();
    const std::string replacement = replaceText.get();
    auto replaced = FindReplacement::replaceAll(findQuery.get(), text, replacement);
    if (!replaced) {
        return;
    }
    // Set before the comparison below, so the user sees a count even when the text comes out the
    // same.
    replaceCaption.set(FindReplacement::replacedCaption(replaced->count));
    if (replaced->text == text) {
        return;
    }
    findIndex.set(0);
    WorkspaceSession::bump(findToken);
    applyReplacement(text, std::move(replaced->text), std::nullopt, replacement);
}

void FindAndReplace::applyReplacement(const std::string& previous, std::string updated,
                                      std::optional<editor::UTF16Range> range, const std::string& insertion)
{
    // A replace of one match is a small edit merged into the editor's undo;
    // Replace All is one undo step of its own, named "Replace All".
    const bool all = !range;
    session_.sourceEditing().applySourceEdit(editor::SourceEdit{
        .previous = previous,
        .updated = std::move(updated),
        .utf16Range = range,
        .insertion = insertion,
        .undoAsGroup = all,
        .actionName = std::nullopt,
        .selectedUTF16 = std::nullopt,
    });
    session_.services().usage.featureUsed("editing", "replace_applied", "unknown");
}

void FindAndReplace::resetRenderedFind()
{
    // Forgets only the page's answer. The query, index and token stay, so while reading the count
    // is 0 until the current token is answered.
    renderedFindCount.set(0);
    renderedFindToken.set(-1);
}

} // namespace tolm::session
