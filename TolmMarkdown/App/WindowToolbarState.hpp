#pragma once

#include "App/WindowToolbarParts.hpp"

#include <string>

namespace tolm::app {

// What each item of a main window's toolbar shows: present, enabled,
// highlighted and its texts, all read from the parts of the window's session
// it shows.
struct WindowToolbarState {
    // Only a window that lists a folder or shows a single file has the toggle.
    bool hasSidebarToggle = false;
    bool sidebarToggleEnabled = false;
    bool sidebarToggleActive = false;
    std::string sidebarToggleTitle;  // "Show Sidebar" or "Hide Sidebar"
    std::string sidebarToggleValue;  // "Shown" or "Hidden"
    bool backEnabled = false;
    bool forwardEnabled = false;
    bool findEnabled = false;
    bool findActive = false;
    bool readEditEnabled = false;
    bool isEditing = false;
    std::string readEditHelp;  // "Edit" while editing, else "Read"
    bool contentsEnabled = false;
    // Highlighted while the outline column is on screen, not merely while
    // the session's showOutline is on.
    bool contentsActive = false;

    bool operator==(const WindowToolbarState&) const = default;

    static WindowToolbarState of(const WindowToolbarParts& parts);

    // The Read/Edit control's choice (true for Edit): a choice of the mode
    // already shown does nothing, any other switches once.
    static void chooseEditing(session::SourceEditing& editing, bool edit);
};

} // namespace tolm::app
