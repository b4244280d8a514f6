/*
 * Decides what the session does once events on the open file have settled. The monitor calls
 * handleDiskChange, which classifies the file through checkDiskChange and then fails the session,
 * shows a notice, raises a conflict or reopens the file through the document opener. A conflict
 * parks the disk text in diskSnapshot for keepEdits or reloadFromDisk to use. seenDiskRevision
 * remembers disk text already dealt with, so further events with the same content stay silent, and
 * noteReloadFromDisk tells the opener to announce a finished load as a reload.
 */
#include "Session/DiskChanges.hpp"

#include "Rendering/HTMLRenderer.hpp"
#include "Rendering/ReadingAnchor.hpp"
#include "Rendering/TextTrimming.hpp"
#include "Services/PreferenceStore.hpp"
#include "Session/DiskChange.hpp"
#include "Session/DocumentOpener.hpp"
#include "Session/EditingPreview.hpp"
#include "Session/FindAndReplace.hpp"
#include "Session/FolderServices.hpp"
#include "Session/ReadingPosition.hpp"
#include "Session/SourceEditing.hpp"
#include "Session/TextEquivalence.hpp"
#include "Session/UsageRecorder.hpp"
#include "Session/WorkspaceSession.hpp"

#include <utility>

namespace tolm::session {

DiskChanges::DiskChanges(WorkspaceSession& session)
    : session_(session), monitor_(session.services().scheduler, [this] { handleDiskChange(); })
{
}

void DiskChanges::watchDocument()
{
    // monitor_.watch ends an earlier watch itself, but it is not called when no document is open,
    // so the stop has to come first.
    stopWatchingDocument();
    if (const auto& document = session_.document.get()) {
        monitor_.watch(document->url);
    }
}

void DiskChanges::stopWatchingDocument()
{
    monitor_.stop();
}

void DiskChanges::handleDiskChange()
{
    WorkspaceSession& s = session_;
    if (!s.document.get()) {
        return;
    }
    const OpenDocument document = *s.document.get();
    // Taken and cleared before the outcome is known: the deferral covers only the very next check,
    // whatever that one finds.
    const bool emptyReadDeferred = std::exchange(emptyReadDeferred_, false);
    const DiskChange change = checkDiskChange(document.url, {document.source, document.isDirty, seenDiskRevision,
                                                             s.services().preferences.autoReload().get()});
    switch (change.kind) {
    case DiskChange::Kind::fileMissing:
        stopWatchingDocument();
        s.phase.set(SessionPhase::failed(UserFacingError{
            .title = "File moved or deleted",
            .message = document.displayName + " is no longer at the location that was open.",
            .retryURL = std::nullopt,
            .canLocate = true,
            .canReauthorize = false,
            .canGoBack = s.history.get().canGoBack(),
        }));
        s.services().usage.operationFailed("open_document", "not_found", true);
        s.folderServices().refreshFolderContaining(document.url);
        return;
    case DiskChange::Kind::permissionDenied:
        s.phase.set(SessionPhase::failed(
            s.documentOpener().userFacingError(rendering::DocumentLoadError::permissionDenied(), document.url)));
        return;
    case DiskChange::Kind::nothingNew:
        return;
    case DiskChange::Kind::conflict:
        // Noted before the banner goes up, so another event with the same text yields nothingNew
        // instead of a second conflict.
        seenDiskRevision = change.diskText;
        raiseConflict(change.diskText);
        return;
    case DiskChange::Kind::reload:
        // A writer that truncates before it writes can be caught in between:
        // the page stays on the last text until the file is still empty a
        // settle later.
        if (!emptyReadDeferred && rendering::trimmedWhitespace(change.diskText).empty() &&
            !rendering::trimmedWhitespace(document.source).empty()) {
            // Say the known text is "# Notes" and the file reads as "": the first check sets the
            // flag and waits another 280 ms; if the second still reads "", the empty text is
            // loaded. seenDiskRevision is left alone here, since noting "" would make the second
            // check report nothingNew.
            emptyReadDeferred_ = true;
            monitor_.scheduleCheck();
            return;
        }
        seenDiskRevision = change.diskText;
        noteReloadFromDisk = true;
        s.services().usage.featureUsed("reload", "automatic_applied", "unknown");
        // The opener reads the file again instead of taking change.diskText, and the active
        // heading goes along as the place to return to.
        s.documentOpener().openDocument(document.url, false, s.readingPosition().activeHeadingID.get(), true,
                                        std::nullopt);
        return;
    case DiskChange::Kind::changed:
        seenDiskRevision = change.diskText;
        diskNotice.set(DiskNotice::changed(document.displayName));
        return;
    }
}

void DiskChanges::raiseConflict(const std::string& diskText)
{
    WorkspaceSession& s = session_;
    if (!s.document.get()) {
        return;
    }
    // This is the text reloadFromDisk will load; a later conflict overwrites it, so the newest
    // disk text wins.
    diskSnapshot = diskText;
    WorkspaceSession::bump(externalChangeToken);
    diskNotice.set(DiskNotice::conflict(s.document.get()->displayName));
    s.sourceEditing().interaction.set(DocumentInteraction::externalChange);
}

void DiskChanges::reloadArrivedOverEdits(const std::string& diskText)
{
    WorkspaceSession& s = session_;
    // The load this note was set for will not be shown, so the note must not label a later open as
    // a reload.
    noteReloadFromDisk = false;
    const auto& document = s.document.get();
    // The check that started an automatic reload has already noted this
    // text as seen, so only the shown text and an open conflict count here.
    if (!document || canonicallyEquivalent(diskText, document->source) ||
        (diskSnapshot && canonicallyEquivalent(diskText, *diskSnapshot))) {
        return;
    }
    seenDiskRevision = diskText;
    raiseConflict(diskText);
}

void DiskChanges::reloadDocument()
{
    WorkspaceSession& s = session_;
    if (!s.document.get()) {
        return;
    }
    noteReloadFromDisk = true;
    s.services().usage.featureUsed("reload", "manual_requested", "unknown");
    s.documentOpener().openDocument(s.document.get()->url, false, s.readingPosition().activeHeadingID.get(), true,
                                    std::nullopt);
}

void DiskChanges::keepEdits()
{
    WorkspaceSession& s = session_;
    // Moves the snapshot into the seen text: the conflict closes, and the same disk text will not
    // raise it again while different text still does.
    seenDiskRevision = std::exchange(diskSnapshot, std::nullopt);
    s.sourceEditing().interaction.set(DocumentInteraction::editing);
    showingExternalChanges.set(false);
    diskNotice.set(std::nullopt);
    s.services().usage.conflictResolutionSelected("keep_edits");
    if (s.editingPreview().showEditingPreview.get()) {
        s.editingPreview().render();
    }
}

void DiskChanges::reloadFromDisk()
{
    WorkspaceSession& s = session_;
    if (!diskSnapshot || !s.document.get()) {
        return;
    }
    OpenDocument document = *s.document.get();
    // Copied before document.rendered is overwritten, as the reading place is translated from the
    // old list to the new one.
    const std::vector<rendering::HeadingItem> previousHeadings = document.rendered.headings;
    const std::optional<std::string> previousHeadingID = s.readingPosition().activeHeadingID.get();
    // The text comes from the snapshot, not from a new read, so the user gets the version the
    // conflict was raised for.
    const std::string diskText = *diskSnapshot;

    document.rendered = rendering::renderMarkdown(diskText, document.url, s.folderServices().renderRoot(document.url),
                                                  rendering::MarkdownRenderMode::reader);
    document.source = diskText;
    document.draft.reset();
    document.isDirty = false;
    document.generation += 1;
    const std::string path = document.url.string();
    const std::string displayName = document.displayName;
    const std::vector<rendering::HeadingItem> newHeadings = document.rendered.headings;
    s.document.set(std::move(document));

    seenDiskRevision = diskText;
    diskSnapshot.reset();
    showingExternalChanges.set(false);
    diskNotice.set(DiskNotice::reloaded(displayName));
    s.sourceEditing().interaction.set(DocumentInteraction::reading);
    s.editingPreview().reset();
    s.phase.set(SessionPhase::ready());
    s.services().usage.conflictResolutionSelected("reload_from_disk");
    restoreReadingAnchor(previousHeadings, previousHeadingID, newHeadings, path);
    s.findAndReplace().resetRenderedFind();
}

// Looks for the heading being read in the new list; if it is found, it wins and the pending scroll
// fraction is dropped. Otherwise the fraction kept for this path is used, or none if nothing was
// kept.
void DiskChanges::restoreReadingAnchor(const std::vector<rendering::HeadingItem>& previousHeadings,
                                       const std::optional<std::string>& previousHeadingID,
                                       const std::vector<rendering::HeadingItem>& newHeadings, const std::string& path)
{
    WorkspaceSession& s = session_;
    const std::optional<std::string> headingID =
        rendering::ReadingAnchor::translate(previousHeadings, previousHeadingID, newHeadings);
    s.readingPosition().pendingHeading.set(headingID);
    if (headingID) {
        s.readingPosition().pendingFraction.set(std::nullopt);
    } else {
        const auto stored = s.readingPosition().scrollFractions.find(path);
        s.readingPosition().pendingFraction.set(
            stored != s.readingPosition().scrollFractions.end() ? std::optional(stored->second) : std::nullopt);
    }
    s.readingPosition().activeHeadingID.set(headingID);
    // Bumped last, when the pending place is complete, so that whoever follows the token finds it
    // ready.
    WorkspaceSession::bump(s.readingPosition().scrollToken);
}

} // namespace tolm::session
