/*
 * Keeps the recent list in step with the disk and opens its items. A probe on a worker gathers
 * what the bookmark and the saved path lead to and has an access decision made from it. The answer
 * comes back to the session, which publishes the states, opens the item or sets a recovery
 * question. Answering that question leads to an open panel or to the item's removal. Each kind of
 * background work has its own task.
 */
#include "Session/RecentItems.hpp"

#include "Platform/BookmarkStore.hpp"
#include "Platform/SecurityScope.hpp"
#include "Rendering/PathHelpers.hpp"
#include "Services/RecentStore.hpp"
#include "Session/DocumentOpener.hpp"
#include "Session/FolderPanels.hpp"
#include "Session/FolderServices.hpp"
#include "Session/WorkspaceFolders.hpp"
#include "Session/WorkspaceSession.hpp"

#include <sys/stat.h>

#include <utility>

namespace tolm::session {

namespace {

using rendering::RecentFileAccess;

// Links are followed, and any failure of stat, a denied one included, counts as not there.
bool itemExists(const std::filesystem::path& path)
{
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0;
}

} // namespace

RecentItems::RecentItems(WorkspaceSession& session) : session_(session) {}

RecentItems::~RecentItems() = default;

// Runs on a worker, so it works from the item alone and leaves changing the list to its callers.
// Facts from the bookmark are filled in only when it resolves; the saved path is looked at in
// either case, and both go into the decision.
RecentItems::Probe RecentItems::probe(const services::RecentItem& item)
{
    Probe probe;
    probe.facts.savedPath = item.path;
    if (!item.bookmark.empty()) {
        if (const auto resolved = platform::BookmarkStore::resolve(item.bookmark)) {
            // Access is taken only for the look and ends with this scope.
            const platform::SecurityScope scope(resolved->url);
            probe.facts.scopeStarted = scope.started();
            probe.facts.resolvedExists = itemExists(resolved->url);
            probe.facts.resolvedPath = resolved->url.string();
            probe.facts.resolvedIsStale = resolved->isStale;
            probe.resolvedURL = resolved->url;
        }
    }
    probe.facts.savedPathExists = itemExists(item.path);
    probe.access = rendering::RecentAccessDecision::decide(probe.facts);
    if (probe.access.kind == RecentFileAccess::Case::ready && probe.access.refreshBookmark) {
        const platform::DefaultsData fresh =
            WorkspaceFolders::makeFolderBookmark(probe.resolvedURL.value_or(Path(probe.access.path)));
        // An empty result leaves the fresh bookmark unset, so callers keep the one they have.
        if (!fresh.empty()) probe.freshBookmark = fresh;
    }
    return probe;
}

// The same copy of the items goes to the worker and to the answer, so probe i belongs to item i
// even if the list changes meanwhile.
void RecentItems::refreshRecentStates()
{
    std::vector<services::RecentItem> items = session_.services().recents.items().get();
    // Replacing the task drops an older refresh still on its way.
    refresh_ = session_.services().scheduler.runInBackground(
        [items]() {
            std::vector<Probe> probes;
            for (const services::RecentItem& item : items) probes.push_back(probe(item));
            return probes;
        },
        [this, items](std::vector<Probe> probes) { applyStates(items, probes); });
}

// Needs one probe for each item, in the same order. The states are collected first and published
// together, replacing the former map, so paths no longer in the list drop out.
void RecentItems::applyStates(const std::vector<services::RecentItem>& items, const std::vector<Probe>& probes)
{
    std::map<std::string, RecentFileAccess> states;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const services::RecentItem& item = items[i];
        const Probe& found = probes[i];
        states[item.path] = found.access;
        // Only a stale bookmark of an item that did not move is repaired
        // here; a moved item is rewritten when it is opened.
        if (found.access.kind == RecentFileAccess::Case::ready && found.access.refreshBookmark && found.freshBookmark &&
            rendering::standardizedPathText(item.path) == found.access.path) {
            services::RecentItem repaired = item;
            repaired.bookmark = *found.freshBookmark;
            session_.services().recents.replace(item.path, std::move(repaired));
        }
    }
    recentStates.set(std::move(states));
}

// The item is probed afresh instead of relying on the published state, which may be out of date.
// Opening another item replaces the task.
void RecentItems::openRecent(const services::RecentItem& item)
{
    opening_ = session_.services().scheduler.runInBackground([item]() { return probe(item); },
                                                             [this, item](Probe found) { finishOpening(item, found); });
}

void RecentItems::finishOpening(const services::RecentItem& item, const Probe& found)
{
    WorkspaceSession& s = session_;
    const RecentFileAccess& access = found.access;
    switch (access.kind) {
    case RecentFileAccess::Case::needsPermission:
        recentRecovery.set(RecentRecovery{RecentRecovery::Case::needsPermission, item, false});
        break;
    case RecentFileAccess::Case::missing:
        recentRecovery.set(RecentRecovery{RecentRecovery::Case::missing, item, access.confirmed});
        break;
    case RecentFileAccess::Case::ready: {
        // The place the bookmark led to goes before the path in the decision, so a moved item
        // opens where it is now.
        const Path location = found.resolvedURL.value_or(Path(access.path));
        if (access.refreshBookmark) {
            services::RecentItem moved = item;
            moved.displayName = location.filename().string();
            moved.path = rendering::standardizedPath(location).string();
            moved.bookmark = found.freshBookmark.value_or(item.bookmark);
            s.services().recents.replace(item.path, std::move(moved));
        }
        if (item.isDirectory) {
            s.folderServices().openFolder(location, "recent");
        } else {
            // The open takes the document's access on its own worker.
            s.documentOpener().openDocument(location, true, std::nullopt, false, "recent");
        }
        break;
    }
    }
    // Runs after every outcome, as the probe may have shown a change and the entry may have a new
    // path.
    refreshRecentStates();
}

void RecentItems::recoverRecent(const RecentRecovery& recovery)
{
    // Checked before the worker starts and again when it answers, since the panels may go away in
    // between.
    FolderPanels* panels = session_.folderPanels;
    if (!panels) return;
    // Whether the item's folder is still there asks the disk: a worker does.
    recovering_ = session_.services().scheduler.runInBackground(
        [parent = Path(recovery.item.path).parent_path()] {
            // With the parent folder gone too, the panel gets no starting place.
            return itemExists(parent) ? std::optional(parent) : std::nullopt;
        },
        [this, recovery](std::optional<Path> start) {
            FolderPanels* shown = session_.folderPanels;
            if (!shown) return;
            const services::RecentItem& item = recovery.item;
            if (item.isDirectory) {
                shown->presentOpenFolderPanel(recovery.message(), std::move(start), item.path);
            } else {
                shown->presentOpenFilePanel(recovery.message(), std::move(start), item.path);
            }
        });
}

// Takes the item's state out along with its entry, without probing the others again.
void RecentItems::removeRecent(const services::RecentItem& item)
{
    session_.services().recents.remove(item.path);
    std::map<std::string, RecentFileAccess> states = recentStates.get();
    states.erase(item.path);
    recentStates.assign(std::move(states));
}

void RecentItems::answerRecentRecovery(RecentRecovery::Answer answer)
{
    // A copy, because the question is cleared before the answer is acted on; a second answer then
    // finds nothing and does nothing. An answer that is neither recover nor remove just clears it.
    const std::optional<RecentRecovery> recovery = recentRecovery.get();
    if (!recovery) return;
    recentRecovery.set(std::nullopt);
    if (answer == RecentRecovery::Answer::recover) recoverRecent(*recovery);
    if (answer == RecentRecovery::Answer::remove) removeRecent(recovery->item);
}

} // namespace tolm::session
