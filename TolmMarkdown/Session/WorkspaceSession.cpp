/*
 * Builds the parts of one window's session and passes some of their signals on to usage
 * monitoring. The usage monitor, the folders and the document watching come from makers in
 * SessionServices, while the rest are made directly, most of them with a reference to this
 * session. It also names the workspace mode and the load failures for usage reporting.
 */
#include "Session/WorkspaceSession.hpp"

#include "Services/PreferenceStore.hpp"
#include "Session/DocumentOpener.hpp"
#include "Session/DocumentSaving.hpp"
#include "Session/DocumentWatching.hpp"
#include "Session/EditingPreview.hpp"
#include "Session/FindAndReplace.hpp"
#include "Session/FolderListing.hpp"
#include "Session/FolderSearch.hpp"
#include "Session/FolderServices.hpp"
#include "Session/InternalLinks.hpp"
#include "Session/ItemOpener.hpp"
#include "Session/ReadingPosition.hpp"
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
    // Stops construction here, since the accessors dereference their parts without a null check.
    if (!maker) throw std::invalid_argument("a session part has no maker");
    return maker(session);
}

} // namespace

// showOnboarding can still read the `services` parameter because it is declared before services_,
// and members are initialised in declaration order, so the move comes second.
WorkspaceSession::WorkspaceSession(SessionServices services)
    : showOnboarding(!services.preferences.hasCompletedOnboarding().get())
    , services_(std::move(services))
{
    // The parts are made in the order the header declares them, so they are destroyed in the
    // reverse order. A part that takes the session gets it half built: in its constructor it must
    // not reach for a part made further down, whose pointer is still null.
    sidebar_ = std::make_unique<SidebarState>(*this);
    listing_ = std::make_unique<FolderListing>();
    reading_ = std::make_unique<ReadingPosition>(services_.preferences.showOutlineByDefault().get());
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
    recentItems_ = std::make_unique<RecentItems>(*this);
    folderSearch_ = std::make_unique<FolderSearch>(*this);
    // Needs watching_, sidebar_ and find_ to exist, so it follows the last part.
    connectReactions();
}

// Defined here because the header only forward-declares several part types, and unique_ptr needs
// the complete type to delete one.
WorkspaceSession::~WorkspaceSession() = default;

void WorkspaceSession::connectReactions()
{
    showOnboarding.signalSet().connect([this](bool shown) {
        // Hiding is passed on at any time, showing only once usageReady is set.
        if (!shown) {
            usageMonitor_->onboardingHidden();
        } else if (usageReady.get()) {
            usageMonitor_->onboardingShown();
        }
    });
    watching_->diskNotice.signalSet().connect(
        [this](const std::optional<DiskNotice>& notice) { usageMonitor_->diskNoticeSet(notice); });
    sidebar_->sidebarQuery.signalSet().connect(
        [this](const std::string& query) { usageMonitor_->sidebarQuerySet(query); });
    find_->findQuery.signalSet().connect([this](const std::string& query) { usageMonitor_->findQuerySet(query); });
}

// Single-file mode is asked first, so it wins even if folders are listed. A document shown with no
// folder listed also counts as "single_file".
std::string WorkspaceSession::usageWorkspaceMode() const
{
    if (listing_->isSingleFile.get()) {
        return "single_file";
    }
    if (!listing_->folders.get().empty()) {
        return "folders";
    }
    return document.get() ? "single_file" : "empty";
}

void WorkspaceSession::recordOpenFailure(const rendering::DocumentLoadError& error)
{
    using Case = rendering::DocumentLoadError::Case;
    // Pairs each failure with its code and whether it is recoverable: notFound gives "not_found"
    // and true, tooLarge gives "too_large" and false. The return after the switch covers a kind
    // that no case names.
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
