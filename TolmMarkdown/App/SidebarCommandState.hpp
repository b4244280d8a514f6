#pragma once

namespace tolm::session {
class SidebarState;
class WindowCommands;
} // namespace tolm::session

namespace tolm::app {

// Whether the focused window's file panel is shown and can be toggled, as
// the View menu's sidebar item needs it.
struct SidebarCommandState {
    bool isVisible = false;
    bool canToggle = false;

    bool operator==(const SidebarCommandState&) const = default;

    // Never visible while it cannot be toggled, whatever the sidebar's
    // showSidebar says.
    static SidebarCommandState of(const session::SidebarState& sidebar, const session::WindowCommands& commands);
};

} // namespace tolm::app
