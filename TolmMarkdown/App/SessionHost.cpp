#include "App/SessionHost.hpp"

#include "Services/AppServices.hpp"
#include "Services/HelpDocument.hpp"
#include "Services/SampleProject.hpp"
#include "Session/FocusedWorkspace.hpp"
#include "Session/DiskChanges.hpp"
#include "Session/WorkspaceFolders.hpp"
#include "Usage/Monitor/UsageMonitor.hpp"

namespace tolm::app {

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
                auto monitor = std::make_unique<usage::UsageMonitor>(
                    session, usage::UsageMonitor::Environment{
                                 .scheduler = parts.scheduler,
                                 .analytics = services_.analytics(),
                                 .applicationIsActive = parts.applicationIsActive,
                                 // The sidebar has no filter yet.
                                 .sidebarResultCount = [](const std::string&) -> std::int64_t { return 0; },
                                 .sourceFindMatchCount = [&session] { return session.sourceFindMatchCount(); },
                                 .machineAwakeChanged = parts.machineAwakeChanged,
                             });
                usageMonitor_ = monitor.get();
                return monitor;
            },
        .makeFolderServices =
            [this](session::WorkspaceSession& session) {
                auto folders = std::make_unique<session::WorkspaceFolders>(session);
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
    preferenceObservers_.push_back(
        preferences.autoReload().signalChanged().connect([this](bool) { session_->watchDocument(); }));
    for (const auto* listing : {&preferences.showHiddenFiles(), &preferences.ignoreGeneratedDirectories()}) {
        preferenceObservers_.push_back(
            listing->signalChanged().connect([this](bool) { session_->folderServices().rescanFolders(false); }));
    }
}

SessionHost::~SessionHost()
{
    for (auto& observer : preferenceObservers_) {
        observer.disconnect();
    }
    services_.detach(focused_.get());
}

session::WindowFolders& SessionHost::folders() const
{
    return *folders_;
}

SidebarCommandState SessionHost::sidebarCommandState() const
{
    return SidebarCommandState::of(*session_, *commands_);
}

void SessionHost::appear(services::AppDelegate& delegate, std::function<void(const Path&)> openInNewWindow)
{
    services_.setFocusedSession(focused_);
    services_.attach(delegate);
    session_->openAdditional.set(std::move(openInNewWindow));
    startup_->start();
}

void SessionHost::disappear()
{
    services_.detach(focused_.get());
}

void SessionHost::keyWindowChanged(bool isKey)
{
    session_->isKeyWindow.set(isKey);
    if (isKey) {
        services_.setFocusedSession(focused_);
    }
}

} // namespace tolm::app
