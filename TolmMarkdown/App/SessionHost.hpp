#pragma once

#include "App/SidebarCommandState.hpp"
#include "App/WindowSharedParts.hpp"
#include "Platform/ScopedConnection.hpp"
#include "Session/SessionStartup.hpp"
#include "Session/WindowCommands.hpp"
#include "Session/WorkspaceSession.hpp"


#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace tolm::services {
class AppDelegate;
class AppServices;
class FocusedSession;
} // namespace tolm::services
namespace tolm::usage {
class UsageMonitor;
}

namespace tolm::session {
class WorkspaceFolders;
}

namespace tolm::app {

// One main window's session and the parts the window keeps beside it for
// the window's whole life: its folders, commands, start-up, usage monitor
// and its face towards the application services. Also the window's appear
// and disappear steps and its observers of the shared preferences, which end
// with the host. Main thread only; needs no display.
class SessionHost {
public:
    using Path = std::filesystem::path;

    SessionHost(services::AppServices& services, WindowSharedParts parts, session::WindowDisplay& display);
    ~SessionHost();

    SessionHost(const SessionHost&) = delete;
    SessionHost& operator=(const SessionHost&) = delete;

    services::AppServices& services() const { return services_; }
    session::WorkspaceSession& session() const { return *session_; }
    session::WindowCommands& commands() const { return *commands_; }
    session::SessionStartup& startup() const { return *startup_; }
    session::WindowFolders& folders() const;
    usage::UsageMonitor& usageMonitor() const { return *usageMonitor_; }
    const std::shared_ptr<services::FocusedSession>& focused() const { return focused_; }

    // The state the View menu's sidebar item shows for this window.
    SidebarCommandState sidebarCommandState() const;

    // The window came on screen: it becomes the focused one, takes the
    // system's waiting files, gets its new-window action and starts.
    void appear(services::AppDelegate& delegate, std::function<void(const Path&)> openInNewWindow);
    // The window went away: it is no longer the focused one.
    void disappear();
    // The window became the active one, or stopped being it.
    void keyWindowChanged(bool isKey);

private:
    services::AppServices& services_;
    // Declared before the session: the session's parts reach them while it is torn down.
    session::WorkspaceFolders* folders_ = nullptr;
    usage::UsageMonitor* usageMonitor_ = nullptr;
    std::unique_ptr<session::WorkspaceSession> session_;
    std::unique_ptr<session::WindowCommands> commands_;
    std::unique_ptr<session::SessionStartup> startup_;
    std::shared_ptr<services::FocusedSession> focused_;
    std::vector<platform::ScopedConnection> preferenceObservers_;
};

} // namespace tolm::app
