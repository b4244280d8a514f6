#pragma once

#include "App/MenuCommandParts.hpp"
#include "App/SidebarCommandState.hpp"

#include <optional>

namespace tolm::services {
class AppServices;
}
namespace tolm::session {
class ExportCommands;
class WindowCommands;
class WindowFolders;
} // namespace tolm::session

namespace tolm::app {

// What the focused main window publishes for the menu bar: the parts of its
// session the commands use (with the commands the window keeps beside it),
// the services and the state of its sidebar. Everything is absent while no
// main window is focused.
struct FocusedWindow {
    std::optional<MenuCommandParts> session;
    session::WindowCommands* commands = nullptr;
    session::WindowFolders* folders = nullptr;
    services::AppServices* services = nullptr;
    std::optional<SidebarCommandState> sidebar;
    // The window's print and export commands.
    session::ExportCommands* exports = nullptr;
    // The system asks for reduced motion (an exported page keeps it).
    bool reduceMotion = false;
};

} // namespace tolm::app
