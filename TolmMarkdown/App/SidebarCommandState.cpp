/*
 * Asks canToggleSidebar once and uses the answer for both fields, so they agree with each other;
 * the result is a snapshot to recompute after changes.
 */
#include "App/SidebarCommandState.hpp"

#include "Session/SidebarState.hpp"
#include "Session/WindowCommands.hpp"

namespace tolm::app {

SidebarCommandState SidebarCommandState::of(const session::SidebarState& sidebar,
                                            const session::WindowCommands& commands)
{
    const bool canToggle = commands.canToggleSidebar();
    return {.isVisible = canToggle && sidebar.showSidebar.get(), .canToggle = canToggle};
}

} // namespace tolm::app
