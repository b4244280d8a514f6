/*
 * Holds one table that gives each menu command its action name, scope, title and accelerators, and
 * looks rows up in it. The table is built on the first call and lives until the program ends, so
 * references to its rows can be kept. An action's full name is put together from its row's scope
 * and name, so a change to either in the table changes what detailedActionName returns.
 */
#include "App/MenuCommand.hpp"

#include <algorithm>
#include <stdexcept>

namespace tolm::app {

const std::vector<MenuCommandInfo>& menuCommands()
{
    using enum MenuCommand;
    // Short names for the scopes keep each row of the table on one line.
    constexpr auto app = CommandScope::application;
    constexpr auto win = CommandScope::window;
    // Never Ctrl+A, C, V, X or Z: an application accelerator takes its key
    // even from a focused text field.
    static const std::vector<MenuCommandInfo> commands{
        {about, "about", app, "About Tolm Markdown", {}},
        {checkForUpdates, "check-for-updates", app, "Check for Updates…", {}},
        {quit, "quit", app, "Quit", {"<Control>q"}},
        {newWindow, "new-window", app, "New Window", {"<Control>n"}},
        {openFile, "open-file", win, "Open File…", {"<Control>o"}},
        {openFolder, "open-folder", win, "Open Folder…", {"<Control><Shift>o"}},
        {addFolder, "add-folder", win, "Add Folder…", {}},
        {removeFolder, "remove-folder", win, "Remove Folder", {}},
        {save, "save", win, "Save", {"<Control>s"}},
        {revealInFinder, "reveal-in-file-manager", win, "Show in Files", {}},
        {copyFilePath, "copy-file-path", win, "Copy File Path", {}},
        {print, "print", win, "Print", {"<Control>p"}},
        {exportPDF, "export-pdf", win, "Export as PDF", {}},
        {exportHTML, "export-html", win, "Export as HTML", {}},
        {closeWindow, "close", win, "Close Window", {"<Control>w"}},
        {copyPageText, "copy-page-text", win, "Copy Page Text", {}},
        {copyHeadingLink, "copy-heading-link", win, "Copy Link to Heading", {}},
        {find, "find", win, "Find…", {"<Control>f"}},
        {findNext, "find-next", win, "Find Next", {"<Control>g"}},
        {findPrevious, "find-previous", win, "Find Previous", {"<Control><Shift>g"}},
        {findInFolder, "find-in-folder", win, "Find in Folder…", {"<Control><Shift>f"}},
        {toggleSidebar, "toggle-sidebar", win, "Hide Sidebar", {"F9"}},
        {toggleOutline, "toggle-outline", win, "Toggle Table of Contents", {"<Control><Alt>t"}},
        {toggleFocusMode, "toggle-focus-mode", win, "Focus Mode", {"<Control><Shift>y"}},
        {zoomIn, "zoom-in", app, "Zoom In", {"<Control>plus", "<Control>equal", "<Control>KP_Add"}},
        {zoomOut, "zoom-out", app, "Zoom Out", {"<Control>minus", "<Control>KP_Subtract"}},
        {actualSize, "actual-size", app, "Actual Size", {"<Control>0", "<Control>KP_0"}},
        {toggleEditing, "toggle-editing", win, "Editing Mode", {"<Control><Shift>e"}},
        {togglePreview, "toggle-preview", win, "Show Preview Beside Source", {}},
        {reloadDocument, "reload", win, "Reload Document", {"<Control>r"}},
        {bold, "bold", win, "Bold", {"<Control>b"}},
        {italic, "italic", win, "Italic", {"<Control>i"}},
        // Shares Ctrl+K with "Quick Open File"; never are both enabled.
        {link, "link", win, "Link", {"<Control>k"}},
        {list, "list", win, "List", {"<Control><Shift>l"}},
        {back, "back", win, "Back", {"<Control>bracketleft"}},
        {forward, "forward", win, "Forward", {"<Control>bracketright"}},
        {nextDocument, "next-document", win, "Next Document", {"<Control><Alt>Down", "<Control>Page_Down"}},
        {previousDocument, "previous-document", win, "Previous Document", {"<Control><Alt>Up", "<Control>Page_Up"}},
        {goToFile, "go-to-file", win, "Go to File", {"<Control><Shift>p"}},
        {quickOpenFile, "quick-open-file", win, "Quick Open File", {"<Control>k"}},
        {showCurrentFileInSidebar, "show-current-file", win, "Show Current File in Sidebar", {"<Control><Shift>j"}},
        {help, "help", win, "Tolm Markdown Help", {}},
        {welcome, "welcome", win, "Welcome to Tolm Markdown", {}},
    };
    // The strings in the rows are views of literals, so they stay valid as long as the table does.
    return commands;
}

// Finds the row by its command value and not by position, so the order of the table need not
// follow the order of the enum. If a command had two rows, the first would win.
const MenuCommandInfo& menuCommandInfo(MenuCommand command)
{
    const auto& commands = menuCommands();
    const auto found =
        std::find_if(commands.begin(), commands.end(), [command](const auto& info) { return info.command == command; });
    // A value added to the enum without a row compiles, and shows up here as an exception the
    // first time it is looked up. Add the row together with the enum value.
    if (found == commands.end()) {
        throw std::logic_error("a menu command without an entry");
    }
    return *found;
}

std::string detailedActionName(MenuCommand command)
{
    const auto& info = menuCommandInfo(command);
    // The scope picks the prefix: zoomIn has application scope and gives "app.zoom-in", while
    // findNext has window scope and gives "win.find-next". The view is turned into a string first
    // because the two are joined as strings.
    return std::string(info.scope == CommandScope::application ? "app." : "win.") + std::string(info.action);
}

} // namespace tolm::app
