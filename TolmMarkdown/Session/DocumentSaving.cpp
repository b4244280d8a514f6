/*
 * Writes the open document's draft to disk on a worker and lets closing, reloading and other
 * actions that would lose the draft wait for the answer. save() starts a write or queues behind
 * the running one; start() takes a snapshot of the draft, and finish() puts the result into the
 * session, answers the callers, then runs the queued save and a delayed close. An action held in
 * pendingAction goes on through resolvePendingAction() after a save or a discard. running_ is the
 * shared switch: while it holds a value, save() only queues and requestClose() refuses.
 */
#include "Session/DocumentSaving.hpp"

#include "Platform/Date.hpp"
#include "Platform/ErrorSentence.hpp"
#include "Rendering/HTMLRenderer.hpp"
#include "Session/AtomicTextWrite.hpp"
#include "Session/DocumentOpener.hpp"
#include "Session/DocumentWatching.hpp"
#include "Session/EditingPreview.hpp"
#include "Session/FindAndReplace.hpp"
#include "Session/FolderServices.hpp"
#include "Session/LineEndings.hpp"
#include "Session/ReadingPosition.hpp"
#include "Session/SourceEditing.hpp"
#include "Session/UsageRecorder.hpp"
#include "Session/WorkspaceSession.hpp"

#include <iterator>
#include <utility>

namespace tolm::session {

// What the worker hands back: the write's answer and, after a write, the
// page of the text now on disk.
struct DocumentSaving::Written {
    tl::expected<void, std::error_code> result;
    std::optional<rendering::RenderedMarkdown> rendered;
};

void DocumentSaving::save(Done done)
{
    std::vector<Done> waiting;
    if (done) {
        waiting.push_back(std::move(done));
    }
    // The flag is needed besides the list, since a save without a callback leaves nothing in
    // queued_. Three saves asked for during one write lead to one further save, which answers them
    // all with the newest draft.
    if (running_) {
        saveQueued_ = true;
        std::move(waiting.begin(), waiting.end(), std::back_inserter(queued_));
        return;
    }
    start(std::move(waiting));
}

void DocumentSaving::start(std::vector<Done> waiting)
{
    WorkspaceSession& s = session_;
    const auto answer = [&waiting](const SaveResult& result) {
        for (const Done& done : waiting) {
            done(result);
        }
    };
    const auto& document = s.document.get();
    if (!document) {
        answer(tl::unexpected(SaveFailure{SaveFailure::Kind::noDocument, "No document is open."}));
        return;
    }
    if (!document->isDirty) {
        answer({});
        return;
    }
    Running& running = running_.emplace();
    running.url = document->url;
    // savedForm() also takes the source, so its result need not equal the draft. Both are kept:
    // finish() compares the draft with draftSaved to find new edits, and takes written as the new
    // source.
    running.written = savedForm(document->draft.value_or(document->source), document->source);
    running.draftSaved = document->draft;
    running.waiting = std::move(waiting);
    running.ownWrite = s.documentWatching().pauseForOwnWrite();
    // Found here and copied into the worker's closure with the text and path, so the worker reads
    // no session state while the user goes on editing.
    const std::filesystem::path root = s.folderServices().renderRoot(document->url);
    running.task = s.services().scheduler.runInBackground(
        [text = running.written, url = running.url, root] {
            Written outcome{writeTextAtomically(text, url), std::nullopt};
            if (outcome.result) {
                outcome.rendered = rendering::renderMarkdown(text, url, root, rendering::MarkdownRenderMode::reader);
            }
            return outcome;
        },
        [this](Written outcome) { finish(std::move(outcome)); });
}

void DocumentSaving::finish(Written outcome)
{
    WorkspaceSession& s = session_;
    // running_ is emptied before any callback is called, so a callback that saves again isn't
    // queued behind a write that is already over.
    Running running = std::move(*running_);
    running_.reset();
    // The watch takes in what the write caused before anything else runs.
    running.ownWrite = {};
    std::vector<Done> queued = std::exchange(queued_, {});
    const bool saveAgain = std::exchange(saveQueued_, false);
    const bool closeAfter = std::exchange(closeAfterSave_, false);

    const SaveResult result = [&]() -> SaveResult {
        if (outcome.result) {
            return {};
        }
        const std::error_code& error = outcome.result.error();
        return tl::unexpected(
            SaveFailure{error == textWriteReadOnly() ? SaveFailure::Kind::readOnly : SaveFailure::Kind::writeFailed,
                        platform::errorSentence(error.message())});
    }();
    const auto& shown = s.document.get();
    // The user may have gone on to another document while the write ran.
    const bool stillShown = shown && shown->url == running.url;
    if (!result) {
        s.alert.set(SessionAlert::make("Couldn't save", "The document is still open. " + result.error().message));
        s.services().usage.operationFailed("save", "failed", true);
    } else if (stillShown) {
        OpenDocument document = *shown;
        // Edits typed while the write ran are kept, and stay unsaved.
        const bool editedMeanwhile = document.draft != running.draftSaved;
        const bool editingLike = isEditingLike(s.sourceEditing().interaction.get());
        // The page exists whenever the write succeeded, which this branch has established. For a
        // document no longer shown it is dropped, though the file is written.
        document.rendered = std::move(*outcome.rendered);
        document.source = running.written;
        if (!editedMeanwhile) {
            document.draft = editingLike ? std::optional(running.written) : std::nullopt;
        }
        // With "a" saved and "ab" typed since, the draft stays and is measured against the written
        // text. A draft dropped meanwhile also counts as a change, but leaves nothing to be dirty.
        document.isDirty = editedMeanwhile && document.draft && isDraftDirty(*document.draft, running.written);
        document.generation += 1;
        document.modifiedAt = platform::Date::now();
        s.document.set(std::move(document));

        // What is on disk now; a later change is measured against it.
        s.documentWatching().seenDiskRevision = running.written;
        s.documentWatching().diskSnapshot.reset();
        // A successful save settles the conflict in favour of the draft. This comes before the
        // preview below, since render() does nothing in any other state than editing.
        if (s.sourceEditing().interaction.get() == DocumentInteraction::externalChange) {
            s.sourceEditing().interaction.set(DocumentInteraction::editing);
        }
        s.phase.set(SessionPhase::ready());
        if (s.editingPreview().showEditingPreview.get() &&
            s.sourceEditing().interaction.get() == DocumentInteraction::editing) {
            s.editingPreview().render();
        }
        s.services().usage.featureUsed("editing", "saved", "unknown");
    }

    for (const Done& done : running.waiting) {
        done(result);
    }
    if (!result) {
        // A save asked for meanwhile would meet the same refusal.
        for (const Done& done : queued) {
            done(result);
        }
        answerSavesEnded();
        return;
    }
    // This may end without a write: if the shown document has no unsaved edits, start() answers
    // the queued callers at once and leaves running_ empty.
    if (saveAgain) {
        start(std::move(queued));
    }
    if (closeAfter) {
        // A follow-up write takes the close request along to its own finish(). Otherwise
        // requestClose() looks again, so edits typed during the write bring up the prompt instead
        // of being lost.
        if (running_) {
            closeAfterSave_ = true;
        } else if (requestClose()) {
            if (const auto& close = s.closeWindow.get()) {
                close();
            }
        }
    }
    answerSavesEnded();
}

void DocumentSaving::whenSavesEnd(std::function<void()> done)
{
    if (!running_) {
        done();
        return;
    }
    savesEnded_.push_back(std::move(done));
}

void DocumentSaving::answerSavesEnded()
{
    if (running_) {
        return;
    }
    // The list is swapped out first, so a callback that starts a save and waits again adds to a
    // fresh list, not to the one being walked.
    for (const auto& done : std::exchange(savesEnded_, {})) {
        done();
    }
}

void DocumentSaving::resolvePendingAction(bool save)
{
    const std::optional<PendingAction> kept = pendingAction.get();
    // Cleared while the answer is carried out; a failed save puts the copy back, so the action
    // waits behind the prompt again.
    pendingAction.set(std::nullopt);
    if (save) {
        this->save([this, kept](const SaveResult& saved) {
            if (!saved) {
                pendingAction.set(kept);
                return;
            }
            runPendingAction(kept);
        });
        return;
    }
    discardDraft();
    runPendingAction(kept);
}

void DocumentSaving::runPendingAction(const std::optional<PendingAction>& kept)
{
    WorkspaceSession& s = session_;
    if (!kept) {
        return;
    }
    switch (kept->kind) {
    case PendingAction::Case::open:
        s.documentOpener().openDocument(kept->url, kept->recordHistory, kept->anchor, false, s.usageSources.nextSource);
        break;
    case PendingAction::Case::close:
        if (const auto& close = s.closeWindow.get()) {
            close();
        }
        break;
    case PendingAction::Case::stopEditing:
        s.sourceEditing().finishLeavingEditing();
        break;
    case PendingAction::Case::reload:
        // Calls reload() and not reloadCommand(), since the prompt has already been answered.
        reload();
        break;
    case PendingAction::Case::openFolder:
        s.folderServices().openFolder(kept->url, kept->folderSource);
        break;
    case PendingAction::Case::removeFolder:
        s.folderServices().removeFolder(kept->url);
        break;
    }
}

void DocumentSaving::discardDraft()
{
    WorkspaceSession& s = session_;
    if (!s.document.get()) {
        return;
    }
    OpenDocument document = *s.document.get();
    document.draft = document.source;
    document.isDirty = false;
    s.document.set(std::move(document));
    s.findAndReplace().replaceCaption.set(std::nullopt);
    if (s.sourceEditing().interaction.get() == DocumentInteraction::externalChange) {
        s.sourceEditing().interaction.set(DocumentInteraction::editing);
    }
    if (s.editingPreview().showEditingPreview.get() &&
        s.sourceEditing().interaction.get() == DocumentInteraction::editing) {
        s.editingPreview().render();
    }
}

void DocumentSaving::reloadCommand()
{
    WorkspaceSession& s = session_;
    const auto& document = s.document.get();
    if (!document) {
        return;
    }
    if (document->isDirty) {
        pendingAction.set(PendingAction::reload());
        return;
    }
    reload();
}

void DocumentSaving::reload()
{
    WorkspaceSession& s = session_;
    s.services().usage.featureUsed("reload", "manual_requested", "menu");
    if (const auto& document = s.document.get()) {
        s.documentOpener().openDocument(document->url, false, s.readingPosition().activeHeadingID.get(), true,
                                        std::nullopt);
    }
}

bool DocumentSaving::requestClose()
{
    WorkspaceSession& s = session_;
    // Checked before the dirty state: a document being written is still marked dirty, and would
    // bring up the prompt for edits already on their way to disk.
    if (running_) {
        closeAfterSave_ = true;
        return false;
    }
    const auto& document = s.document.get();
    if (!document || !document->isDirty) {
        return true;
    }
    pendingAction.set(PendingAction::close());
    return false;
}

} // namespace tolm::session
