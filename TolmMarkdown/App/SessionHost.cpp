/*
 * Builds one window's session with the objects around it and ties them to the application
 * services. The order of construction matters: the session's factories fill in folders_ and
 * usageMonitor_, and the commands, start-up and focused face built afterwards are given the
 * session and those folders. Later, appear registers the focused face and starts the session,
 * keyWindowChanged registers it again when the window becomes active, and disappear and the
 * destructor detach it.
 */
#include "App/SessionHost.hpp"

#include "Services/AppServices.hpp"
#include "Services/HelpDocument.hpp"
#include "Services/SampleProject.hpp"
#include "Session/DiskChanges.hpp"
#include "Session/DocumentWatching.hpp"
#include "Session/FindAndReplace.hpp"
#include "Session/FocusedWorkspace.hpp"
#include "Session/FolderListing.hpp"
#include "Session/SidebarState.hpp"
#include "Session/WorkspaceFolders.hpp"
#include "UsageMonitor/UsageMonitor.hpp"
#include "Workspace/ListedFolder.hpp"

namespace tolm::app {
namespace {

// The files the sidebar filter keeps over every tree the window shows.
std::int64_t filteredFileCount(const session::WorkspaceSession& session)
{
    const auto countIn = [&session](const std::optional<workspace::FileNode>& tree) {
        return tree ? static_cast<std::int64_t>(session.sidebarState().filteredFiles(*tree).size()) : 0;
    };
    // Listed folders take precedence: the single-file tree is counted only when no folder is
    // listed, and with neither the result is 0.
    const auto& folders = session.folderListing().folders.get();
    if (folders.empty()) {
        return session.folderListing().isSingleFile.get() ? countIn(session.folderListing().singleFileTree.get()) : 0;
    }
    // A folder without a tree adds 0, so two trees keeping 3 and 2 files beside a folder with no
    // tree give 5.
    std::int64_t count = 0;
    for (const auto& folder : folders) {
        count += countIn(folder->tree.get());
    }
    return count;
}

} // namespace

SessionHost::SessionHost(services::AppServices& services, WindowSharedParts parts, session::WindowDisplay& display)
    : services_(services)
{
    session_ = std::make_unique<session::WorkspaceSession>(session::SessionServices{
        .preferences = services.preferences(),
        .readingPositions = services.readingPositions(),
        .recents = services.recents(),
        .scheduler = parts.scheduler,
        .usage = parts.usage,
        .clipboard = parts.clipboard,
        .makeUsageMonitor =
            [this, parts](session::WorkspaceSession& session) {
                // The factory holds its own copy of parts, so it does not depend on the
                // constructor's parameter still being alive.
                auto monitor = std::make_unique<usage::UsageMonitor>(
                    session, usage::UsageMonitor::Environment{
                                 .scheduler = parts.scheduler,
                                 .analytics = services_.analytics(),
                                 .applicationIsActive = parts.applicationIsActive,
                                 // The filter reads the session's query, which is the one reported.
                                 .sidebarResultCount = [&session](const std::string&) { return filteredFileCount(session); },
                                 .sourceFindMatchCount =
                                     [&session] { return session.findAndReplace().sourceFindMatchCount(); },
                                 .machineAwakeChanged = parts.machineAwakeChanged,
                             });
                // Ownership goes to the session on return; this plain pointer is only for access
                // and is valid while the session keeps the monitor.
                usageMonitor_ = monitor.get();
                return monitor;
            },
        .makeFolderServices =
            [this](session::WorkspaceSession& session) {
                auto folders = std::make_unique<session::WorkspaceFolders>(session);
                // This must happen while the session is being constructed, because the commands,
                // start-up and focused face below dereference folders_ straight after it.
                folders_ = folders.get();
                return folders;
            },
        .makeDocumentWatching =
            [](session::WorkspaceSession& session) { return std::make_unique<session::DiskChanges>(session); },
    });
    commands_ = std::make_unique<session::WindowCommands>(*session_, *folders_, display,
                                                          [] { return services::helpDocumentURL(); });
    startup_ = std::make_unique<session::SessionStartup>(*session_, services_, *folders_, *commands_,
                                                         [] { return services::prepareSampleProject(); });
    focused_ = std::make_shared<session::FocusedWorkspace>(*session_, *folders_);

    // Every window follows the shared preferences, and stops with the window.
    auto& preferences = services_.preferences();
    // The new value is ignored: switching the preference on or off leads to the same call.
    preferenceObservers_.push_back(
        preferences.autoReload().signalChanged().connect([this](bool) { session_->documentWatching().watchDocument(); }));
    // Both preferences share one reaction, a rescan, so a further boolean listing preference would
    // only need adding to this list.
    for (const auto* listing : {&preferences.showHiddenFiles(), &preferences.ignoreGeneratedDirectories()}) {
        preferenceObservers_.push_back(
            listing->signalChanged().connect([this](bool) { session_->folderServices().rescanFolders(false); }));
    }
}

SessionHost::~SessionHost()
{
    // The callbacks capture this and use the session, so they are disconnected before the detach
    // and before the members are destroyed.
    preferenceObservers_.clear();
    // This also covers a host destroyed without disappear; after disappear, detach is called a
    // second time with the same pointer.
    services_.detach(focused_.get());
}

session::WindowFolders& SessionHost::folders() const
{
    // Defined here because the header only forward-declares WorkspaceFolders, and converting it to
    // WindowFolders needs the complete type.
    return *folders_;
}

SidebarCommandState SessionHost::sidebarCommandState() const
{
    return SidebarCommandState::of(session_->sidebarState(), *commands_);
}

void SessionHost::appear(services::AppDelegate& delegate, std::function<void(const Path&)> openInNewWindow)
{
    services_.setFocusedSession(focused_);
    services_.attach(delegate);
    session_->openAdditional.set(std::move(openInNewWindow));
    // Starting comes last, so the focused session, the delegate and the new-window action are
    // already in place for whatever the start-up opens.
    startup_->start();
}

void SessionHost::disappear()
{
    services_.detach(focused_.get());
}

void SessionHost::keyWindowChanged(bool isKey)
{
    session_->isKeyWindow.set(isKey);
    // Losing the active state changes only the flag; a window that is merely inactive is not
    // detached here, as disappear does that.
    if (isKey) {
        services_.setFocusedSession(focused_);
    }
}

} // namespace tolm::app
