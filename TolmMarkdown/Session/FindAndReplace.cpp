#include "Session/FindAndReplace.hpp"

#include "Session/FindReplacement.hpp"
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
    return document->draft.value_or(document->source);
}

void FindAndReplace::showFindBar()
{
    WorkspaceSession& s = session_;
    if (!s.document.get()) {
        return;
    }
    if (s.interaction.get() == DocumentInteraction::reading) {
        s.interaction.set(DocumentInteraction::searching);
    }
    const bool wasVisible = s.findBarVisible.get();
    s.findBarVisible.set(true);
    s.focusFindField.set(true);
    if (!wasVisible) {
        s.findIndex.set(0);
    }
    WorkspaceSession::bump(s.findToken);
}

void FindAndReplace::closeFindBar()
{
    WorkspaceSession& s = session_;
    const bool wasEditing = isEditingLike(s.interaction.get());
    s.findQuery.set("");
    s.replaceCaption.set(std::nullopt);
    s.findIndex.set(0);
    s.renderedFindCount.set(0);
    s.renderedFindToken.set(-1);
    s.findBarVisible.set(false);
    WorkspaceSession::bump(s.findToken);
    if (s.interaction.get() == DocumentInteraction::searching) {
        s.interaction.set(DocumentInteraction::reading);
        s.resetEditingPreview();
    }
    if (wasEditing) {
        if (const auto bridge = s.sourceEditor.lock(); bridge && bridge->refreshTextView()) {
            bridge->focus();
        }
    } else if (s.focusRenderedPage) {
        s.focusRenderedPage();
    }
}

void FindAndReplace::updateFindQuery(const std::string& query)
{
    WorkspaceSession& s = session_;
    s.findQuery.set(query);
    s.replaceCaption.set(std::nullopt);
    s.renderedFindCount.set(0);
    s.renderedFindToken.set(-1);
    s.findIndex.set(0);
    WorkspaceSession::bump(s.findToken);
}

std::int64_t FindAndReplace::findMatchCount() const
{
    const WorkspaceSession& s = session_;
    if (isEditingLike(s.interaction.get())) {
        return sourceFindMatchCount();
    }
    if (s.renderedFindToken.get() != s.findToken.get()) {
        return 0;
    }
    return std::max<std::int64_t>(s.renderedFindCount.get(), 0);
}

std::int64_t FindAndReplace::sourceFindMatchCount() const
{
    if (!session_.document.get()) {
        return 0;
    }
    return static_cast<std::int64_t>(matchByteRanges(session_.findQuery.get(), editingText()).size());
}

void FindAndReplace::applyRenderedFindResult(std::int64_t count, std::int64_t token, const std::string& query)
{
    WorkspaceSession& s = session_;
    if (!s.findBarVisible.get() || isEditingLike(s.interaction.get()) || token != s.findToken.get() ||
        query != s.findQuery.get()) {
        return;
    }
    const std::int64_t found = std::max<std::int64_t>(count, 0);
    s.renderedFindCount.set(found);
    s.renderedFindToken.set(token);
    s.services().usage.searchUsed("document", "find", query, found);
    if (count < 1) {
        s.findIndex.set(0);
        return;
    }
    if (s.findIndex.get() >= 0 && s.findIndex.get() < found) {
        return;
    }
    s.findIndex.set(0);
    WorkspaceSession::bump(s.findToken);
}

void FindAndReplace::stepFindMatch(int step)
{
    WorkspaceSession& s = session_;
    const auto next = FindReplacement::wrappedFindIndex(static_cast<int>(s.findIndex.get()), step,
                                                        static_cast<int>(findMatchCount()));
    if (!next) {
        return;
    }
    s.findIndex.set(*next);
    WorkspaceSession::bump(s.findToken);
}

void FindAndReplace::replaceCurrentMatch()
{
    WorkspaceSession& s = session_;
    if (!s.document.get() || !isEditingLike(s.interaction.get())) {
        return;
    }
    const std::string text = editingText();
    const std::string replacement = s.replaceText.get();
    auto replaced = FindReplacement::replaceMatch(s.findQuery.get(), text, static_cast<int>(s.findIndex.get()),
                                                  replacement);
    if (!replaced) {
        return;
    }
    s.findIndex.set(replaced->nextIndex);
    WorkspaceSession::bump(s.findToken);
    if (replaced->text == text) {
        return;
    }
    applyReplacement(text, std::move(replaced->text), replaced->replaced, replacement);
}

void FindAndReplace::replaceAllMatches()
{
    WorkspaceSession& s = session_;
    if (!s.document.get() || !isEditingLike(s.interaction.get())) {
        return;
    }
    const std::string text = editingText();
    const std::string replacement = s.replaceText.get();
    auto replaced = FindReplacement::replaceAll(s.findQuery.get(), text, replacement);
    if (!replaced) {
        return;
    }
    s.replaceCaption.set(FindReplacement::replacedCaption(replaced->count));
    if (replaced->text == text) {
        return;
    }
    s.findIndex.set(0);
    WorkspaceSession::bump(s.findToken);
    applyReplacement(text, std::move(replaced->text), std::nullopt, replacement);
}

void FindAndReplace::applyReplacement(const std::string& previous, std::string updated,
                                      std::optional<editor::UTF16Range> range, const std::string& insertion)
{
    // A replace of one match is a small edit merged into the editor's undo;
    // Replace All is one undo step of its own, named "Replace All".
    const bool all = !range;
    session_.applySourceEdit(editor::SourceEdit{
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
    session_.renderedFindCount.set(0);
    session_.renderedFindToken.set(-1);
}

} // namespace tolm::session
