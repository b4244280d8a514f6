/*
 * Builds the file trees of listed folders on a worker and applies each result to the folder, the
 * sidebar and the session's phase. A visible scan and a quiet refresh differ only in their request
 * and in the state set beforehand; both then go through the same start and finish. A folder's
 * generation ties them together: start stamps its request with a new number, and finish drops an
 * outcome whose number is no longer the folder's. The worker gets copies of its input and hands
 * back one outcome, so folder and session state change only in the completion.
 */
#include "Session/FolderScans.hpp"

#include "Services/PreferenceStore.hpp"
#include "Session/DocumentOpener.hpp"
#include "Session/FolderListing.hpp"
#include "Session/SidebarState.hpp"
#include "Session/UsageRecorder.hpp"
#include "Session/WorkspaceFolders.hpp"
#include "Session/WorkspaceSession.hpp"
#include "Usage/UsageVocabulary.hpp"
#include "Workspace/FileTreeBuilder.hpp"
#include "Workspace/ListedFolder.hpp"

#include <glib.h>

#include <algorithm>
#include <utility>

namespace tolm::session {

namespace {

using workspace::FileNode;

// Ignores ASCII case whatever the locale, so readme.md counts as well as README.md, but
// README.markdown does not.
bool isReadme(const FileNode& node) { return g_ascii_strcasecmp(node.name.c_str(), "README.md") == 0; }

} // namespace

FolderScans::FolderScans(WorkspaceSession& session, WorkspaceFolders& folders) : session_(session), folders_(folders) {}

// A scan's completion reaches this object; scans run only for listed folders,
// and a folder that leaves the list is abandoned then, so stopping the listed
// ones' scans leaves none to arrive.
FolderScans::~FolderScans()
{
    for (const auto& folder : session_.folderListing().folders.get()) {
        abandon(*folder);
    }
}

void FolderScans::abandon(workspace::ListedFolder& folder)
{
    folder.scanTask.cancel();
    // finish compares this number with the request's: an outcome stamped 4 is dropped once the
    // folder stands at 5.
    ++folder.generation;
}

void FolderScans::scan(const std::shared_ptr<workspace::ListedFolder>& folder, bool opensInitialDocument,
                       std::optional<std::string> source)
{
    folder->activity.set(workspace::FolderActivity::loading);
    folder->scanWarning.set(std::nullopt);
    // An open document stays in view while the folder is scanned; only an empty reading area shows
    // loading.
    if (!session_.document.get()) session_.phase.set(SessionPhase::loading());
    // The generation 0 is a placeholder that start overwrites.
    start(folder, Request{folder, 0, opensInitialDocument, std::move(source), false});
}

void FolderScans::refresh(const std::shared_ptr<workspace::ListedFolder>& folder)
{
    start(folder, Request{folder, 0, false, std::nullopt, true});
}

void FolderScans::start(const std::shared_ptr<workspace::ListedFolder>& folder, Request request)
{
    WorkspaceSession& s = session_;
    // Raising the folder's number and taking it in one step makes every earlier request for this
    // folder stale.
    request.generation = ++folder->generation;
    workspace::FileTreeOptions options;
    // Preferences are read before the worker starts, which then works on its own copy of the
    // options.
    options.showHiddenFiles = s.services().preferences.showHiddenFiles().get();
    options.ignoreGeneratedDirectories = s.services().preferences.ignoreGeneratedDirectories().get();
    folder->scanTask.cancel();

    folder->scanTask = s.services().scheduler.runInBackground(
        [url = folder->url, options](const std::stop_token& stop) -> Outcome {
            auto built = workspace::FileTreeBuilder::build(url, options, [&stop] { return stop.stop_requested(); });
            if (built) {
                // The resolution reads the root and links out of the built tree, so it must be
                // made before the tree is moved into the outcome.
                workspace::FolderResolution resolution(url, built->resolvedRoot, built->links);
                return {std::move(*built), false, std::move(resolution)};
            }
            // Missing, not a folder or not listable: the folder failed.
            return {std::nullopt, built.error() == workspace::FileTreeBuilder::Failure::cancelled, std::nullopt};
        },
        [this, request = std::move(request)](Outcome outcome) { finish(request, std::move(outcome)); });
}

void FolderScans::finish(const Request& request, Outcome outcome)
{
    WorkspaceSession& s = session_;
    // The request holds the folder weakly, so a scan does not keep a folder alive that everyone
    // else has let go.
    const std::shared_ptr<workspace::ListedFolder> folder = request.folder.lock();
    if (!folder || folder->generation != request.generation) return;
    const auto& listed = s.folderListing().folders.get();
    if (std::find(listed.begin(), listed.end(), folder) == listed.end()) return;
    if (!outcome.result) {
        // A cancelled scan changes nothing here; only a real failure is shown.
        if (!outcome.cancelled) fail(*folder);
        return;
    }
    const workspace::FileTreeResult& result = *outcome.result;
    // Adopting the resolution can change the folder's id, so the old one is copied first, to carry
    // the selection over and to notice the change.
    const std::string given = folder->id;
    folder->adoptResolution(std::move(*outcome.resolution));
    auto& selectedFolder = s.sidebarState().selectedFolderPath;
    if (selectedFolder.get() == given) selectedFolder.set(folder->id);
    // Only a root that its scan resolved differently can overlap unseen.
    if (given != folder->id && folders_.dropIfListedTwice(folder)) {
        // The folder was just dropped as a duplicate, so the loading state must end here, before
        // the early return.
        if (!request.quiet && s.phase.get().kind == SessionPhase::Case::loading) s.phase.set(SessionPhase::empty());
        return;
    }
    // The tree is set before the activity, so whoever reacts to ready finds the new tree in place.
    folder->tree.set(result.root);
    folder->activity.set(workspace::FolderActivity::ready);
    folder->scanWarning.set(result.didHitLimit ? std::optional("Showing the first " + std::to_string(result.fileCount) +
                                                               " Markdown files.")
                                               : std::nullopt);
    // A refresh carries no source, so only scans that name one are recorded as an opened
    // workspace.
    if (request.source) {
        s.services().usage.workspaceOpened(*request.source, static_cast<std::int64_t>(listed.size()), result.fileCount);
    }
    const std::vector<FileNode> leaves = result.root.allFiles();
    if (request.opensInitialDocument && !s.document.get()) {
        if (const auto first = initialDocument(leaves, *folder)) {
            // From here the opener decides the phase, so this path returns without ending the
            // loading state.
            s.documentOpener().openDocument(first->path, true, std::nullopt, false, usage::usageOpenSource(request.source));
            return;
        }
    }
    // A quiet scan never started the loading state, and a document may be loading meanwhile.
    if (!request.quiet && s.phase.get().kind == SessionPhase::Case::loading) s.phase.set(SessionPhase::empty());
    // A selection inside this folder is cleared when the new tree no longer has the file; one that
    // lies in another folder is kept.
    const auto& selected = s.sidebarState().selectedFilePath.get();
    if (selected && folder->contains(*selected) &&
        std::none_of(leaves.begin(), leaves.end(), [&](const FileNode& leaf) { return leaf.path == *selected; })) {
        s.sidebarState().selectedFilePath.set(std::nullopt);
    }
}

// A failed scan shows the error in place of the document only when the
// document (if any) is in this folder: a rescan failing for one folder does
// not hide a document that lies elsewhere.
void FolderScans::fail(workspace::ListedFolder& folder)
{
    WorkspaceSession& s = session_;
    folder.activity.set(workspace::FolderActivity::failed);
    // A quiet refresh that fails also ends here, so the tree it had kept on show goes too.
    folder.tree.set(std::nullopt);
    const auto& document = s.document.get();
    if (!document || folder.contains(document->url)) {
        s.phase.set(SessionPhase::failed(UserFacingError{
            "Can't open folder", "Tolm Markdown could not scan this folder. It may have moved, or access may have expired.",
            std::nullopt, false, true, false}));
    }
    s.services().usage.operationFailed("open_workspace", "failed", true);
}

std::optional<FileNode> FolderScans::initialDocument(const std::vector<FileNode>& leaves,
                                                    const workspace::ListedFolder& folder) const
{
    // The remembered path must equal a leaf's path exactly; otherwise the README search decides.
    if (const auto& last = session_.services().preferences.lastDocumentPath().get()) {
        const auto found = std::find_if(leaves.begin(), leaves.end(), [&](const FileNode& leaf) { return leaf.path == *last; });
        if (found != leaves.end()) return *found;
    }
    const FileNode* firstReadme = nullptr;
    for (const FileNode& leaf : leaves) {
        if (!isReadme(leaf)) continue;
        if (folder.relativePath(std::filesystem::path(leaf.path).parent_path()) == "") return leaf;
        if (!firstReadme) firstReadme = &leaf;
    }
    if (firstReadme) return *firstReadme;
    if (leaves.empty()) return std::nullopt;
    return leaves.front();
}

} // namespace tolm::session
