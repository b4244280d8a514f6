#pragma once

#include "Platform/Observable.hpp"
#include "Session/NavigationHistory.hpp"
#include "Session/SessionAlert.hpp"
#include "Session/SessionPhase.hpp"
#include "Session/SessionServices.hpp"
#include "Session/ShownDocument.hpp"
#include "Session/UsageOpenSources.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tolm::platform {
class SecurityScope;
}
namespace tolm::rendering {
struct DocumentLoadError;
}

namespace tolm::session {

class DocumentOpener;
class DocumentSaving;
class EditingPreview;
class FindAndReplace;
class FolderListing;
class FolderPanels;
class FolderSearch;
class InternalLinks;
class ItemOpener;
class ReadingPosition;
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
// own that holds its state and is reached directly (sourceEditing(),
// findAndReplace(), …), so a view can depend on the part it shows; the
// session keeps what several parts share.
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
    SidebarState& sidebarState() const { return *sidebar_; }
    FolderListing& folderListing() const { return *listing_; }
    RecentItems& recentItems() const { return *recentItems_; }
    FolderSearch& folderSearch() const { return *folderSearch_; }
    EditingPreview& editingPreview() const { return *preview_; }
    InternalLinks& internalLinks() const { return *links_; }
    DocumentOpener& documentOpener() const { return *opener_; }
    ItemOpener& itemOpener() const { return *items_; }
    ReadingPosition& readingPosition() const { return *reading_; }

    // Services and bridges (not observed but the two window actions).
    UsageOpenSources usageSources;
    std::weak_ptr<RenderedPageExporting> renderedPageExporter;
    // The window's open panels while its commands live; none before.
    FolderPanels* folderPanels = nullptr;
    EverySet<std::function<void()>> closeWindow;
    EverySet<std::function<void(const Path&)>> openAdditional;

    // Document, phase and actions.
    Property<SessionPhase> phase{SessionPhase::empty()};
    ShownDocument document;
    Property<std::int64_t> loadGeneration{0};
    EverySet<std::shared_ptr<platform::SecurityScope>> fileScope;
    Property<NavigationHistory> history;
    Property<std::optional<SessionAlert>> alert;
    Property<bool> didStart{false};
    Property<bool> usageReady{false};

    // The window.
    Property<bool> focusMode{false};
    Property<bool> isKeyWindow{false};
    Property<std::vector<Path>> deferredOpens;

    // Onboarding.
    Property<bool> showOnboarding;

    // Raises a one-shot request counter by one; observers always hear of it.
    static void bump(Property<std::int64_t>& token) { token.set(token.get() + 1); }

    // Usage.
    std::string usageWorkspaceMode() const;
    void recordOpenFailure(const rendering::DocumentLoadError& error);

private:
    void connectReactions();

    SessionServices services_;
    // First made and last gone: the other parts read the sidebar's state.
    std::unique_ptr<SidebarState> sidebar_;
    // Outlives the window's folders, whose scans let go of it last.
    std::unique_ptr<FolderListing> listing_;
    std::unique_ptr<ReadingPosition> reading_;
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
    std::unique_ptr<RecentItems> recentItems_;
    std::unique_ptr<FolderSearch> folderSearch_;
};

} // namespace tolm::session
