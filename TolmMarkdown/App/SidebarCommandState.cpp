#include "App/SidebarCommandState.hpp"

#include "Session/SidebarState.hpp"
#include "Session/WindowCommands.hpp"
#include "Session/WorkspaceSession.hpp"

namespace tolm::app {

SidebarCommandState SidebarCommandState::of(const session::WorkspaceSession& session,
                                            const session::WindowCommands& commands)
{
    const bool canToggle = commands.canToggleSidebar();
    return {.isVisible = canToggle && session.sidebarState().showSidebar.get(), .canToggle = canToggle};
}

} // namespace tolm::app
