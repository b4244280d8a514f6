#include "Session/WorkspaceSession.hpp"

#include "Services/PreferenceStore.hpp"
#include "Session/DocumentOpener.hpp"
#include "Session/DocumentSaving.hpp"
#include "Session/DocumentWatching.hpp"
#include "Session/EditingPreview.hpp"
#include "Session/FindAndReplace.hpp"
#include "Session/FolderSearch.hpp"
#include "Session/FolderServices.hpp"
#include "Session/InternalLinks.hpp"
#include "Session/ItemOpener.hpp"
#include "Session/RecentItems.hpp"
#include "Session/SidebarState.hpp"
#include "Session/SourceEditing.hpp"
#include "Session/UsageMonitoring.hpp"
#include "Session/UsageRecorder.hpp"

#include <stdexcept>
#include <utility>

namespace tolm::session {

namespace {

template <typename Part>
std::unique_ptr<Part> make(const SessionServices::Maker<Part>& maker, WorkspaceSession& session)
{
    if (!maker) throw std::invalid_argument("a session part has no maker");
    return maker(session);
}

} // namespace

WorkspaceSession::WorkspaceSession(SessionServices services)
    : showOutline(services.preferences.showOutlineByDefault().get()),
      showOnboarding(!services.preferences.hasCompletedOnboarding().get()),
      services_(std::move(services))
{
    usageMonitor_ = make(services_.makeUsageMonitor, *this);
    folders_ = make(services_.makeFolderServices, *this);
    watching_ = make(services_.makeDocumentWatching, *this);
    opener_ = std::make_unique<DocumentOpener>(*this);
    items_ = std::make_unique<ItemOpener>(*this);
    links_ = std::make_unique<InternalLinks>(*this);
    preview_ = std::make_unique<EditingPreview>(*this);
    saving_ = std::make_unique<DocumentSaving>(*this);
    editing_ = std::make_unique<SourceEditing>(*this);
    find_ = std::make_unique<FindAndReplace>(*this);
    sidebar_ = std::make_unique<SidebarState>(*this);
    recentItems_ = std::make_unique<RecentItems>(*this);
    folderSearch_ = std::make_unique<FolderSearch>(*this);
    connectReactions();
}

WorkspaceSession::~WorkspaceSession()
{
    // A search result already on its way back must find its generation gone.
    searchTask.cancel();
    searchBook.advance();
}

void WorkspaceSession::connectReactions()
{
    showWorkspaceSearch.signalChanged().connect([this](bool shown) {
        if (!shown) cancelWorkspaceSearch();
    });
    showOnboarding.signalSet().connect([this](bool shown) {
        if (!shown) {
            usageMonitor_->onboardingHidden();
        } else if (usageReady.get()) {
            usageMonitor_->onboardingShown();
        }
    });
    diskNotice.signalSet().connect(
        [this](const std::optional<DiskNotice>& notice) { usageMonitor_->diskNoticeSet(notice); });
    sidebarQuery.signalSet().connect([this](const std::string& query) { usageMonitor_->sidebarQuerySet(query); });
    find_->findQuery.signalSet().connect([this](const std::string& query) { usageMonitor_->findQuerySet(query); });
}

void WorkspaceSession::cancelWorkspaceSearch()
{
    searchBook.advance();
    searchTask.cancel();
    activeSearchRoot.reset();
    workspaceSearching.set(false);
}

std::vector<workspace::FileNode> WorkspaceSession::filteredFiles(const workspace::FileNode& root) const
{
    return sidebar_->filteredFiles(root);
}

bool WorkspaceSession::currentTreeContains(const std::string& path) const { return sidebar_->currentTreeContains(path); }

bool WorkspaceSession::sidebarListsFile(const std::string& path) const { return sidebar_->listsFile(path); }

void WorkspaceSession::expandAncestors(const Path& url) { sidebar_->expandAncestors(url); }

void WorkspaceSession::selectFolderInSidebar(const Path& url) { sidebar_->selectFolderInSidebar(url); }

std::vector<BreadcrumbSegment> WorkspaceSession::breadcrumbs() const { return sidebar_->breadcrumbs(); }

void WorkspaceSession::openRecent(const services::RecentItem& item) { recentItems_->openRecent(item); }

void WorkspaceSession::refreshRecentStates() { recentItems_->refreshRecentStates(); }

void WorkspaceSession::recoverRecent(const RecentRecovery& recovery) { recentItems_->recoverRecent(recovery); }

void WorkspaceSession::removeRecent(const services::RecentItem& item) { recentItems_->removeRecent(item); }

void WorkspaceSession::answerRecentRecovery(RecentRecovery::Answer answer) { recentItems_->answerRecentRecovery(answer); }

void WorkspaceSession::searchWorkspace(const std::string& query) { folderSearch_->searchWorkspace(query); }

void WorkspaceSession::openWorkspaceHit(const WorkspaceHit& hit) { folderSearch_->openWorkspaceHit(hit); }

void WorkspaceSession::openDocument(const Path& url, bool recordHistory, std::optional<std::string> anchor,
                                    bool isReload, std::optional<std::string> openSource)
{
    opener_->openDocument(url, recordHistory, std::move(anchor), isReload, std::move(openSource));
}

UserFacingError WorkspaceSession::userFacingError(const rendering::DocumentLoadError& error, const Path& url) const
{
    return opener_->userFacingError(error, url);
}

void WorkspaceSession::copyFilePath(const Path& url) { opener_->copyFilePath(url); }

WorkspaceSession::Path WorkspaceSession::renderRoot(const Path& documentURL) const
{
    return folders_->listedFolderContaining(documentURL).value_or(documentURL.parent_path());
}

void WorkspaceSession::open(const std::vector<Path>& urls, std::string_view source) { items_->open(urls, source); }

void WorkspaceSession::openFromSystem(const std::vector<Path>& urls) { items_->openFromSystem(urls); }

void WorkspaceSession::openInternalLink(std::string_view url) { links_->openInternalLink(url); }

void WorkspaceSession::selectHeading(const std::string& id) { links_->selectHeading(id); }

void WorkspaceSession::recordScrollFraction(double fraction) { links_->recordScrollFraction(fraction); }

void WorkspaceSession::renderEditingPreview() { preview_->render(); }

void WorkspaceSession::resetEditingPreview() { preview_->reset(); }

void WorkspaceSession::save(std::function<void(const SaveResult&)> done) { saving_->save(std::move(done)); }

void WorkspaceSession::resolvePendingAction(bool save) { saving_->resolvePendingAction(save); }

void WorkspaceSession::discardDraft() { saving_->discardDraft(); }

bool WorkspaceSession::requestClose() { return saving_->requestClose(); }

void WorkspaceSession::reloadCommand() { saving_->reloadCommand(); }

void WorkspaceSession::watchDocument() { watching_->watchDocument(); }

void WorkspaceSession::stopWatchingDocument() { watching_->stopWatchingDocument(); }

void WorkspaceSession::scheduleDiskChangeCheck() { watching_->scheduleDiskChangeCheck(); }

void WorkspaceSession::handleDiskChange() { watching_->handleDiskChange(); }

void WorkspaceSession::reloadDocument() { watching_->reloadDocument(); }

void WorkspaceSession::keepEdits() { watching_->keepEdits(); }

void WorkspaceSession::reloadFromDisk() { watching_->reloadFromDisk(); }

void WorkspaceSession::recordConflictResolution(std::string_view resolution)
{
    services_.usage.featureUsed("conflict", "resolution_selected", "unknown",
                                {{"resolution", usage::UsageValue::text(std::string(resolution))}});
}

std::string WorkspaceSession::usageWorkspaceMode() const
{
    if (isSingleFile.get()) return "single_file";
    if (!folders.get().empty()) return "folders";
    return document.get() ? "single_file" : "empty";
}

void WorkspaceSession::recordOpenFailure(const rendering::DocumentLoadError& error)
{
    using Case = rendering::DocumentLoadError::Case;
    const auto [code, recoverable] = [&]() -> std::pair<const char*, bool> {
        switch (error.kind) {
        case Case::tooLarge: return {"too_large", false};
        case Case::unreadable: return {"unreadable", true};
        case Case::notFound: return {"not_found", true};
        case Case::permissionDenied: return {"permission_denied", true};
        case Case::unsupportedEncoding: return {"unsupported_encoding", false};
        case Case::unsupportedType: return {"unsupported_type", false};
        }
        return {"failed", true};
    }();
    services_.usage.operationFailed("open_document", code, recoverable);
}

} // namespace tolm::session
