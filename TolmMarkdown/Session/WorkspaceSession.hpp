#pragma once

#include "Platform/MainContext.hpp"
#include "Platform/Observable.hpp"
#include "Rendering/DocumentLoadError.hpp"
#include "Rendering/HeadingItem.hpp"
#include "Rendering/RecentFileAccess.hpp"
#include "Session/BreadcrumbSegment.hpp"
#include "Session/DiskNotice.hpp"
#include "Session/DocumentInteraction.hpp"
#include "Session/EditingSyncSide.hpp"
#include "Session/NavigationHistory.hpp"
#include "Session/OpenDocument.hpp"
#include "Session/PendingAction.hpp"
#include "Session/RecentRecovery.hpp"
#include "Session/SaveFailure.hpp"
#include "Session/SessionAlert.hpp"
#include "Session/SessionPhase.hpp"
#include "Session/SessionServices.hpp"
#include "Session/UsageOpenSources.hpp"
#include "Session/UserFacingError.hpp"
#include "Session/WorkspaceHit.hpp"
#include "Session/WorkspaceSearchBook.hpp"
#include "Workspace/FileNode.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tolm::platform {
class SecurityScope;
}
namespace tolm::workspace {
class ListedFolder;
}

namespace tolm::session {

class DocumentOpener;
class DocumentSaving;
class EditingPreview;
class FindAndReplace;
class FolderPanels;
class FolderSearch;
class InternalLinks;
class ItemOpener;
class RecentItems;
class RenderedPageExporting;
class SidebarState;
class SourceEditing;

// The model of one main window: the document it shows and how far loading
// has got, its folders, outline, reading position, editing, find and folder
// search. Views, menu commands and the window's other parts read and set its
// properties and call its operations, all on the main thread. Properties tell
// observers only of changes, except those marked `Notify::everySet` and the
// counters, which change on every bump. Each concern lives in a part of its
// own. A part that owns its state is reached directly (findAndReplace()), so
// a view depends on the part it shows; the session still forwards to the
// others.
class WorkspaceSession {
public:
    template <typename T>
    using Property = platform::Observable<T>;
    template <typename T>
    using EverySet = platform::Observable<T, platform::Notify::everySet>;
    using Path = std::filesystem::path;

    explicit WorkspaceSession(SessionServices services);
    ~WorkspaceSession();
    WorkspaceSession(const WorkspaceSession&) = delete;
    WorkspaceSession& operator=(const WorkspaceSession&) = delete;

    const SessionServices& services() const { return services_; }
    UsageMonitoring& usageMonitor() const { return *usageMonitor_; }
    FolderServices& folderServices() const { return *folders_; }
    DocumentWatching& documentWatching() const { return *watching_; }
    FindAndReplace& findAndReplace() const { return *find_; }
    DocumentSaving& documentSaving() const { return *saving_; }
    SourceEditing& sourceEditing() const { return *editing_; }

    // Services and bridges (not observed but the two window actions).
    UsageOpenSources usageSources;
    WorkspaceSearchBook searchBook;
    std::weak_ptr<RenderedPageExporting> renderedPageExporter;
    std::function<void()> focusRenderedPage;
    // The window's open panels while its commands live; none before.
    FolderPanels* folderPanels = nullptr;
    EverySet<std::function<void()>> closeWindow;
    EverySet<std::function<void(const Path&)>> openAdditional;

    // Document, phase and actions.
    Property<SessionPhase> phase{SessionPhase::empty()};
    Property<std::optional<OpenDocument>> document;
    Property<std::int64_t> loadGeneration{0};
    EverySet<std::shared_ptr<platform::SecurityScope>> fileScope;
    Property<NavigationHistory> history;
    Property<std::optional<PendingAction>> pendingAction;
    Property<std::optional<SessionAlert>> alert;
    Property<bool> didStart{false};
    Property<bool> usageReady{false};

    // Folders and sidebar.
    EverySet<std::vector<std::shared_ptr<workspace::ListedFolder>>> folders;
    Property<bool> isSingleFile{false};
    Property<std::optional<workspace::FileNode>> singleFileTree;
    Property<std::optional<std::string>> singleFileNotice;
    Property<std::optional<std::string>> selectedFilePath;
    Property<std::optional<std::string>> selectedFolderPath;
    Property<std::set<std::string>> expandedPaths;
    Property<std::int64_t> sidebarRevealToken{0};
    Property<bool> showSidebar{true};
    Property<bool> focusMode{false};
    Property<std::string> sidebarQuery;
    Property<bool> focusSidebarFilter{false};
    Property<std::map<std::string, rendering::RecentFileAccess>> recentStates;
    // A recent item that could not open: the window shows its recovery alert
    // and answers with answerRecentRecovery.
    Property<std::optional<RecentRecovery>> recentRecovery;
    Property<bool> isKeyWindow{false};
    Property<std::vector<Path>> deferredOpens;

    // Outline and reading position.
    Property<bool> showOutline;
    Property<std::optional<std::string>> activeHeadingID;
    Property<std::optional<std::string>> pendingHeading;
    Property<std::optional<double>> pendingFraction;
    Property<std::int64_t> scrollToken{0};
    std::map<std::string, double> scrollFractions;

    // Editing and preview.
    Property<DocumentInteraction> interaction{DocumentInteraction::reading};
    Property<bool> showEditingPreview{false};
    std::int64_t previewGeneration = 0;
    Property<std::string> previewBodyHTML;
    Property<std::vector<rendering::HeadingItem>> previewHeadings;
    Property<std::int64_t> previewSnapshotGeneration{0};
    Property<std::optional<std::string>> previewHeading;
    Property<std::int64_t> previewScrollToken{0};
    std::optional<EditingSyncSide> editingSyncSide;

    // Folder search.
    Property<bool> showWorkspaceSearch{false};
    Property<std::string> workspaceQuery;
    Property<std::vector<WorkspaceHit>> workspaceHits;
    Property<bool> workspaceSearching{false};
    platform::ScheduledTask searchTask;
    std::optional<Path> activeSearchRoot;

    // Changes on disk (the watch and its pending check live in documentWatching()).
    Property<bool> showingExternalChanges{false};
    Property<std::optional<DiskNotice>> diskNotice;
    Property<std::int64_t> externalChangeToken{0};
    bool noteReloadFromDisk = false;
    std::optional<std::string> diskSnapshot;
    std::optional<std::string> seenDiskRevision;

    // Onboarding.
    Property<bool> showOnboarding;

    // Raises a one-shot request counter by one; observers always hear of it.
    static void bump(Property<std::int64_t>& token) { token.set(token.get() + 1); }

    // Makes running folder searches stale and stops them.
    void cancelWorkspaceSearch();
    void closeWorkspaceSearch() { showWorkspaceSearch.set(false); }

    // Sidebar state and the path bar.
    std::vector<workspace::FileNode> filteredFiles(const workspace::FileNode& root) const;
    bool currentTreeContains(const std::string& path) const;
    bool sidebarListsFile(const std::string& path) const;
    void expandAncestors(const Path& url);
    void selectFolderInSidebar(const Path& url);
    std::vector<BreadcrumbSegment> breadcrumbs() const;

    // Recent items.
    void openRecent(const services::RecentItem& item);
    void refreshRecentStates();
    void recoverRecent(const RecentRecovery& recovery);
    void removeRecent(const services::RecentItem& item);
    void answerRecentRecovery(RecentRecovery::Answer answer);

    // Find in Folder.
    void searchWorkspace(const std::string& query);
    void openWorkspaceHit(const WorkspaceHit& hit);

    // Opening and loading.
    void openDocument(const Path& url, bool recordHistory, std::optional<std::string> anchor = std::nullopt,
                      bool isReload = false, std::optional<std::string> openSource = std::nullopt);
    UserFacingError userFacingError(const rendering::DocumentLoadError& error, const Path& url) const;
    void copyFilePath(const Path& url);
    // The folder a document's links and images are confined to: the listed
    // folder holding it, else its own folder.
    Path renderRoot(const Path& documentURL) const;

    // Handed-over and dropped items.
    void open(const std::vector<Path>& urls, std::string_view source);
    void openFromSystem(const std::vector<Path>& urls);

    // Links inside the page, the outline and the reading position.
    void openInternalLink(std::string_view url);
    void selectHeading(const std::string& id);
    void recordScrollFraction(double fraction);

    // The live preview beside the source editor.
    void renderEditingPreview();
    void resetEditingPreview();

    // Saving and the unsaved-changes prompt. The write runs on a worker;
    // `done` answers on the main thread (see DocumentSaving::save).
    void save(std::function<void(const SaveResult&)> done = {});
    void resolvePendingAction(bool save);
    void discardDraft();
    // The window asks before it closes: true when it may close now; false
    // while the unsaved-changes prompt decides (closeWindow runs after "Don't
    // Save", or after a successful "Save" or a save that was running). Quitting
    // closes every window this way.
    bool requestClose();
    // The Reload Document command.
    void reloadCommand();

    // Changes on disk, reload and conflicts.
    void watchDocument();
    void stopWatchingDocument();
    void scheduleDiskChangeCheck();
    void handleDiskChange();
    void reloadDocument();
    void keepEdits();
    void reloadFromDisk();

    // Usage.
    std::string usageWorkspaceMode() const;
    void recordOpenFailure(const rendering::DocumentLoadError& error);
    void recordConflictResolution(std::string_view resolution);

private:
    void connectReactions();

    SessionServices services_;
    std::unique_ptr<UsageMonitoring> usageMonitor_;
    std::unique_ptr<FolderServices> folders_;
    std::unique_ptr<DocumentWatching> watching_;
    std::unique_ptr<DocumentOpener> opener_;
    std::unique_ptr<ItemOpener> items_;
    std::unique_ptr<InternalLinks> links_;
    std::unique_ptr<EditingPreview> preview_;
    std::unique_ptr<DocumentSaving> saving_;
    std::unique_ptr<SourceEditing> editing_;
    std::unique_ptr<FindAndReplace> find_;
    std::unique_ptr<SidebarState> sidebar_;
    std::unique_ptr<RecentItems> recentItems_;
    std::unique_ptr<FolderSearch> folderSearch_;
};

} // namespace tolm::session
