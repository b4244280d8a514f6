/*
 * Opens a document in stages: checks on the session, a load on a background worker, a decision on
 * whether the result still applies, and the change of session state. openDocument numbers each
 * load; load reads and renders without touching the session; finishLoad discards outdated results
 * and passes the rest to the folder, draft, failure or success path. Unsaved edits are looked for
 * both before and after the load, so an open does not replace a draft. The Request travels with
 * the load, so the finishing code still knows what was asked.
 */
#include "Session/DocumentOpener.hpp"

#include "Platform/ErrorSentence.hpp"
#include "Platform/SecurityScope.hpp"
#include "Rendering/DocumentLoader.hpp"
#include "Rendering/HTMLRenderer.hpp"
#include "Rendering/PathHelpers.hpp"
#include "Services/PreferenceStore.hpp"
#include "Services/ReadingPositionStore.hpp"
#include "Services/RecentStore.hpp"
#include "Session/DocumentSaving.hpp"
#include "Session/DocumentWatching.hpp"
#include "Session/EditingPreview.hpp"
#include "Session/FindAndReplace.hpp"
#include "Session/FolderListing.hpp"
#include "Session/FolderSearch.hpp"
#include "Session/FolderServices.hpp"
#include "Session/ReadingPosition.hpp"
#include "Session/SidebarState.hpp"
#include "Session/SourceEditing.hpp"
#include "Session/TextClipboard.hpp"
#include "Session/UsageMonitoring.hpp"
#include "Session/UsageRecorder.hpp"
#include "Session/WorkspaceFolders.hpp"
#include "Session/WorkspaceSession.hpp"
#include "Workspace/ListedFolder.hpp"

#include <glib.h>

#include <chrono>
#include <system_error>
#include <utility>

namespace tolm::session {

namespace {

using Path = std::filesystem::path;

// file_clock has its own epoch, so the time is converted to the system clock and then moved from
// 1970 to 2001: a file written 978307260 seconds after 1970 gives 60. A failed query gives no
// date.
std::optional<platform::Date> contentModificationDate(const Path& url)
{
    std::error_code error;
    const auto written = std::filesystem::last_write_time(url, error);
    if (error) return std::nullopt;
    const auto system = std::chrono::file_clock::to_sys(written);
    constexpr double kSecondsFrom1970To2001 = 978307200;
    return platform::Date{std::chrono::duration<double>(system.time_since_epoch()).count() - kSecondsFrom1970To2001};
}

std::string sizeBucket(std::size_t bytes)
{
    if (bytes == 0) return "empty";
    // Upper limits are exclusive and count 1024 bytes to the kilobyte: 10239 bytes is under_10kb,
    // 10240 is 10kb_100kb.
    if (bytes < 10240) return "under_10kb";
    if (bytes < 102400) return "10kb_100kb";
    if (bytes < 1048576) return "100kb_1mb";
    return "over_1mb";
}

std::string formattedByteCount(std::int64_t bytes)
{
    // A negative count would turn into a huge unsigned number, so it is shown as 0. g_format_size
    // returns a newly allocated string that must go back through g_free.
    gchar* text = g_format_size(static_cast<guint64>(bytes < 0 ? 0 : bytes));
    std::string result(text);
    g_free(text);
    // GLib puts a no-break space before the unit; the message reads as one
    // sentence with plain spaces.
    for (std::size_t at = result.find("\u00A0"); at != std::string::npos; at = result.find("\u00A0", at)) {
        // The no-break space takes two bytes in UTF-8, hence the 2; the plain space put here
        // cannot match again, so the search goes on from the same position.
        result.replace(at, 2, " ");
    }
    return result;
}

bool contains(const std::string& text, std::string_view piece) { return text.find(piece) != std::string::npos; }

} // namespace

// Returns before the load is done; the result arrives through finishLoad. With unsaved edits no
// load starts: a request for the same file is ignored, one for another file is held as the pending
// action.
void DocumentOpener::openDocument(const Path& url, bool recordHistory, std::optional<std::string> anchor,
                                  bool isReload, std::optional<std::string> openSource)
{
    WorkspaceSession& s = session_;
    const Path target = rendering::standardizedPath(url);
    const std::optional<OpenDocument>& shown = s.document.get();
    // On the name alone: whether a folder has that name is asked on the
    // load's worker, as the disk may be slow to answer.
    if (!rendering::hasMarkdownExtension(target)) {
        s.sidebarState().selectedFilePath.set(shown ? std::optional(shown->url.string()) : std::nullopt);
        return;
    }
    if (!openSource) openSource = s.usageSources.nextSource;
    if (shown && shown->isDirty) {
        if (rendering::standardizedPath(shown->url) == target) return;
        s.sidebarState().selectedFilePath.set(shown->url.string());
        // Kept for the open that follows the user's answer: a call without a source of its own
        // picks it up from nextSource.
        s.usageSources.nextSource = openSource;
        s.documentSaving().pendingAction.set(PendingAction::open(target, recordHistory, anchor));
        return;
    }
    // From here the source belongs to this load; left in place, it would be credited to the next
    // open as well.
    s.usageSources.nextSource.reset();

    FolderServices& folders = s.folderServices();
    const std::optional<Path> folderRoot = folders.listedFolderContaining(target);
    // A file in a listed folder ends single-file mode; one outside gets a single-file tree only if
    // no folder is listed or such a tree is already up. With real folders listed, an outside file
    // leaves the listing as it is.
    if (folderRoot && s.folderListing().isSingleFile.get()) {
        s.folderListing().leaveSingleFile();
    } else if (!folderRoot && (s.folderListing().folders.get().empty() || s.folderListing().isSingleFile.get())) {
        folders.showSingleFileTree(target);
    }

    if (s.folderSearch().searchTask && s.folderSearch().workspaceSearching.get()) {
        const Path documentRoot = folderRoot.value_or(target.parent_path());
        const auto& listed = s.folderListing().folders.get();
        auto& search = s.folderSearch();
        // The running search goes on only if its root and the document's resolve to the same
        // listed folder; a search with no root set is ended too.
        if (!search.activeSearchRoot || workspace::ListedFolder::resolvedAmong(listed, *search.activeSearchRoot) !=
                                            workspace::ListedFolder::resolvedAmong(listed, documentRoot)) {
            search.cancelWorkspaceSearch();
            search.workspaceHits.set({});
            search.workspaceSearching.set(false);
        }
    }

    // A document inside a listed folder uses the folder's access; one
    // outside gets its own, made on the worker.
    s.fileScope.set(nullptr);
    // A reload is not a new open: without a source no context is asked for and recordOpening
    // writes nothing.
    if (isReload) openSource.reset();
    // The number marks this load as the latest. Two quick opens get, say, 5 and 6; when the result
    // of 5 arrives, loadGeneration is 6 and finishLoad drops it.
    const std::int64_t generation = s.loadGeneration.get() + 1;
    s.loadGeneration.set(generation);
    s.editingPreview().reset();
    const Path root = s.folderServices().renderRoot(target);
    // Read before loading is set, so a request that turns out to name a folder can put the old
    // phase back. With a document shown the phase is left alone during the load.
    const SessionPhase phaseBefore = s.phase.get();
    if (!shown) s.phase.set(SessionPhase::loading());

    // Only an open that is recorded asks for its context.
    UsageRecorder::DocumentContexts contexts = openSource ? s.services().usage.documentContexts() : nullptr;
    Request request{target,    generation, recordHistory, std::move(anchor), isReload, std::move(openSource),
                    phaseBefore};
    // The worker's lambda holds copies and no `this`, so it does not read session state that may
    // change during the load; only the finishing callback goes back to the opener.
    load_ = s.services().scheduler.runInBackground(
        [target, root, ownScope = !folderRoot, contexts = std::move(contexts)] {
            return load(target, root, ownScope, contexts);
        },
        [this, request = std::move(request)](Outcome outcome) { finishLoad(std::move(outcome), request); });
}

// The outcome takes one of three forms, which finishLoad tells apart: no result when the target is
// not a Markdown file after all, an error, or the loaded document.
DocumentOpener::Outcome DocumentOpener::load(const Path& target, const Path& root, bool ownScope,
                                             const UsageRecorder::DocumentContexts& contexts)
{
    Outcome outcome;
    // Access is taken before the first look at the file and travels in the outcome, so it outlives
    // this function.
    if (ownScope) outcome.scope = std::make_shared<platform::SecurityScope>(target);
    if (!rendering::isMarkdownFile(target)) return outcome;
    auto loaded = rendering::loadMarkdownDocument(target);
    if (!loaded) {
        outcome.result = tl::unexpected(std::move(loaded.error()));
        return outcome;
    }
    std::string text = std::move(*loaded);
    rendering::RenderedMarkdown rendered =
        rendering::renderMarkdown(text, target, root, rendering::MarkdownRenderMode::reader);
    // body refers into rendered, so the flags must be worked out before rendered is moved into the
    // result. The space ending the math pattern asks for another class after it: class="math
    // inline" matches, class="mathbox" does not.
    const std::string& body = rendered.bodyHTML;
    const ContentFlags flags{contains(body, "class=\"mermaid\"") || contains(body, "id=\"mermaid-"),
                             contains(body, "class=\"math "), contains(body, "<table")};
    outcome.result = Loaded{std::move(text),
                            std::move(rendered),
                            flags,
                            rendering::fileIdentity(target),
                            contentModificationDate(target),
                            WorkspaceFolders::makeFolderBookmark(target),
                            contexts ? contexts(target) : std::string()};
    return outcome;
}

// The order matters: an outdated result leaves before it touches any state, and a dirty draft is
// looked for before a success or a failure is applied, as both replace the shown document.
void DocumentOpener::finishLoad(Outcome outcome, const Request& request)
{
    if (request.generation != session_.loadGeneration.get()) return;
    if (!outcome.result) return dropFolderRequest(request);
    if (outcome.scope) session_.fileScope.set(std::move(outcome.scope));
    Result& result = *outcome.result;
    if (holdBehindDirtyDraft(request, result)) return;
    if (result) {
        applyDocument(std::move(*result), request);
    } else {
        applyFailure(result.error(), request);
    }
}

// A folder with a document's name is no document: the request is dropped
// without a message, as one for another kind of file is.
void DocumentOpener::dropFolderRequest(const Request& request)
{
    WorkspaceSession& s = session_;
    const std::optional<OpenDocument>& shown = s.document.get();
    s.sidebarState().selectedFilePath.set(shown ? std::optional(shown->url.string()) : std::nullopt);
    // Only a phase still at loading is put back; one set in the meantime stays.
    if (!shown && s.phase.get() == SessionPhase::loading()) s.phase.set(request.phaseBefore);
}

// Editing may have begun on the shown document while the load ran; its draft
// is never thrown away by a result arriving late.
bool DocumentOpener::holdBehindDirtyDraft(const Request& request, const Result& result)
{
    WorkspaceSession& s = session_;
    const std::optional<OpenDocument>& shown = s.document.get();
    if (!shown || !shown->isDirty) return false;
    if (rendering::standardizedPath(shown->url) != request.target) {
        // The finished load is discarded and only the request is kept, waiting for the user's
        // decision on the draft.
        s.sidebarState().selectedFilePath.set(shown->url.string());
        s.usageSources.nextSource = request.openSource;
        s.documentSaving().pendingAction.set(
            PendingAction::open(request.target, request.recordHistory, request.anchor));
    } else if (result) {
        // The same file read again (a reload) while the user typed: what it
        // holds now is offered against the edits.
        s.documentWatching().reloadArrivedOverEdits(result->text);
    }
    // Also reached when rereading the same file failed: the error is not applied and the draft
    // stays.
    return true;
}

// The error takes the place of the document shown before; holdBehindDirtyDraft has already ruled
// out that it had unsaved edits.
void DocumentOpener::applyFailure(const rendering::DocumentLoadError& error, const Request& request)
{
    WorkspaceSession& s = session_;
    s.documentWatching().stopWatchingDocument();
    // Left set, the note would make the next successful open announce itself as a reload.
    s.documentWatching().noteReloadFromDisk = false;
    s.documentWatching().diskNotice.set(std::nullopt);
    s.document.set(std::nullopt);
    s.sourceEditing().interaction.set(DocumentInteraction::reading);
    s.editingPreview().reset();
    s.findAndReplace().replaceCaption.set(std::nullopt);
    s.phase.set(SessionPhase::failed(userFacingError(error, request.target)));
    s.recordOpenFailure(error);
    // The sidebar listed a file that is gone: its folder is read again.
    if (error.kind == rendering::DocumentLoadError::Case::notFound) {
        s.folderServices().refreshFolderContaining(request.target);
    }
}

void DocumentOpener::applyDocument(Loaded loaded, const Request& request)
{
    WorkspaceSession& s = session_;
    const Path& target = request.target;
    // previous refers into the session's document and would see the new one after the set below,
    // so its path, headings and generation are copied first.
    const std::optional<OpenDocument>& previous = s.document.get();
    const std::optional<std::string> previousPath =
        previous ? std::optional(rendering::standardizedPath(previous->url).string()) : std::nullopt;
    const std::vector<rendering::HeadingItem> previousHeadings =
        previous ? previous->rendered.headings : std::vector<rendering::HeadingItem>{};
    const std::int64_t previousGeneration = previous ? previous->generation : 0;

    const auto folderPlace = s.folderServices().listedPlace(target);
    const std::size_t textBytes = loaded.text.size();
    OpenDocument opened{
        .url = target,
        .displayName = target.filename().string(),
        .relativePath = folderPlace ? std::optional(folderPlace->relativePath) : std::nullopt,
        .identity = std::move(loaded.identity),
        .source = std::move(loaded.text),
        .modifiedAt = loaded.modifiedAt,
        .rendered = std::move(loaded.rendered),
        .generation = previousGeneration + 1,
        .draft = std::nullopt,
        .isDirty = false,
    };
    // Undo entries of the document shown before never reach this one.
    s.sourceEditing().undoHistory.setDocument(opened.identity);
    s.document.set(std::move(opened));
    s.phase.set(SessionPhase::ready());
    FindAndReplace& find = s.findAndReplace();
    // An open find bar survives the change of document: the mode becomes searching, and findToken
    // is bumped below once the old counts are cleared.
    s.sourceEditing().interaction.set(find.findBarVisible.get() ? DocumentInteraction::searching
                                                                : DocumentInteraction::reading);
    s.editingPreview().reset();

    find.replaceCaption.set(std::nullopt);
    find.findIndex.set(0);
    find.renderedFindCount.set(0);
    find.renderedFindToken.set(-1);
    if (find.findBarVisible.get()) WorkspaceSession::bump(find.findToken);

    // A conflict of the earlier text ends here; the loaded text counts as seen, so an event that
    // brings the same text is ignored.
    s.documentWatching().diskSnapshot.reset();
    s.documentWatching().showingExternalChanges.set(false);
    s.documentWatching().seenDiskRevision = s.document.get()->source;
    if (s.documentWatching().noteReloadFromDisk) {
        // Set by DiskChanges when it starts a reload and used up here, so one reload gives one
        // notice.
        s.documentWatching().noteReloadFromDisk = false;
        s.documentWatching().diskNotice.set(DiskNotice::reloaded(target.filename().string()));
    } else {
        s.documentWatching().diskNotice.set(std::nullopt);
    }

    s.sidebarState().selectedFilePath.set(target.string());
    s.sidebarState().selectedFolderPath.set(std::nullopt);
    // This and the watch below need the new document in the session: the first reads its headings,
    // the second its url.
    restoreReadingPosition(request, previousHeadings);
    s.documentWatching().watchDocument();
    s.folderServices().expandAncestors(target);
    if (request.recordHistory) {
        NavigationHistory history = s.history.get();
        history.visit(target.string(), request.anchor);
        s.history.set(std::move(history));
    }
    s.services().recents.record(target.filename().string(), target.string(), false, std::move(loaded.bookmark));
    if (folderPlace && !s.folderListing().isSingleFile.get()) {
        // A file shown on its own is not remembered as the last document, only one inside a listed
        // folder.
        s.services().preferences.setLastDocumentPath(target.string());
    }
    recordOpening(request, previousPath, textBytes, loaded.flags, loaded.documentContext);
    s.usageMonitor().resetClock(target.string());
}

// A reload keeps the reader's place by translating the old heading into the new list. A plain open
// goes to the requested anchor or, without one, to a remembered scroll fraction, with the first
// heading as the active one.
void DocumentOpener::restoreReadingPosition(const Request& request,
                                            const std::vector<rendering::HeadingItem>& previousHeadings)
{
    WorkspaceSession& s = session_;
    const std::vector<rendering::HeadingItem>& headings = s.document.get()->rendered.headings;
    const std::string path = request.target.string();
    if (request.isReload) {
        s.documentWatching().restoreReadingAnchor(previousHeadings, request.anchor, headings, path);
        return;
    }
    if (request.anchor) {
        s.readingPosition().activeHeadingID.set(request.anchor);
        s.readingPosition().pendingHeading.set(request.anchor);
        s.readingPosition().pendingFraction.set(std::nullopt);
    } else {
        s.readingPosition().activeHeadingID.set(headings.empty() ? std::nullopt
                                                                 : std::optional(std::string(headings.front().id())));
        s.readingPosition().pendingHeading.set(std::nullopt);
        const auto kept = s.readingPosition().scrollFractions.find(path);
        // The fraction kept in this session wins over the stored one.
        s.readingPosition().pendingFraction.set(kept != s.readingPosition().scrollFractions.end()
                                                    ? std::optional(kept->second)
                                                    : s.services().readingPositions.fraction(request.target));
    }
    WorkspaceSession::bump(s.readingPosition().scrollToken);
}

void DocumentOpener::recordOpening(const Request& request, const std::optional<std::string>& previousPath,
                                   std::size_t textBytes, const ContentFlags& flags, const std::string& documentContext)
{
    WorkspaceSession& s = session_;
    const std::string path = request.target.string();
    // previousPath was standardized like the target, so the strings compare directly; a file
    // opened over itself is not recorded again.
    if (!request.openSource || request.isReload || previousPath == path) return;
    UsageRecorder& usage = s.services().usage;
    usage.track("documentOpened", {
                                      {"open_source", usage::UsageValue::text(*request.openSource)},
                                      {"document_context", usage::UsageValue::text(documentContext)},
                                      {"workspace_mode", usage::UsageValue::text(s.usageWorkspaceMode())},
                                      {"size_bucket", usage::UsageValue::text(sizeBucket(textBytes))},
                                      {"has_mermaid", usage::UsageValue::flag(flags.mermaid)},
                                      {"has_math", usage::UsageValue::flag(flags.math)},
                                      {"has_tables", usage::UsageValue::flag(flags.tables)},
                                  });
    s.usageSources.documentSource = *request.openSource;
    s.usageSources.documentContext = documentContext;
    if (s.services().readingPositions.fraction(request.target)) {
        usage.featureUsed("reading_position", "restored", "unknown");
    }
}

// The braces fill UserFacingError by position: title, message, retry URL, then canLocate,
// canReauthorize and canGoBack. A denied file thus offers a retry and new access but no locating,
// a missing one locating but no retry.
UserFacingError DocumentOpener::userFacingError(const rendering::DocumentLoadError& error, const Path& url) const
{
    const std::string name = url.filename().string();
    const bool canGoBack = session_.history.get().canGoBack();
    using Case = rendering::DocumentLoadError::Case;
    switch (error.kind) {
    case Case::tooLarge:
        return {"File is too large",
                name + " is " + formattedByteCount(error.bytes) + ". Tolm Markdown previews documents up to 2 MB.",
                std::nullopt, false, false, canGoBack};
    case Case::unreadable:
        return {"Can't read file", platform::errorSentence(error.message), url, true, false, canGoBack};
    case Case::notFound:
        return {"File not found", name + " is no longer there.", std::nullopt, true, false, canGoBack};
    case Case::permissionDenied:
        return {"Permission denied",
                "Tolm Markdown cannot read " + name + ". Open the enclosing folder to grant access.", url, false,
                true, canGoBack};
    case Case::unsupportedEncoding:
        return {"Unsupported encoding",
                name + " is not valid UTF-8. Tolm Markdown does not convert other encodings.", std::nullopt, false,
                false, canGoBack};
    case Case::unsupportedType:
        return {"Unsupported file", "Tolm Markdown opens .md, .markdown, and .mdown files.", std::nullopt, true,
                false, false};
    }
    return {"Can't open file", platform::errorSentence(error.message), url, false, false, canGoBack};
}

void DocumentOpener::copyFilePath(const Path& url)
{
    WorkspaceSession& s = session_;
    // A place the folder services do not contain leaves the clipboard as it was, and nothing is
    // recorded.
    if (!s.folderServices().containsLocation(url)) return;
    s.services().clipboard.setText(url.string());
    s.services().usage.featureUsed("copy", "file_path", "unknown");
}

} // namespace tolm::session
