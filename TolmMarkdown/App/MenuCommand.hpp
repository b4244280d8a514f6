#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolm::app {

// Every command of the menu bar that acts on the focused main window, the
// application services or the application.
enum class MenuCommand {
    about,
    checkForUpdates,
    quit,
    newWindow,
    openFile,
    openFolder,
    addFolder,
    removeFolder,
    save,
    revealInFinder,
    copyFilePath,
    print,
    exportPDF,
    exportHTML,
    closeWindow,
    copyPageText,
    copyHeadingLink,
    find,
    findNext,
    findPrevious,
    findInFolder,
    toggleSidebar,
    toggleOutline,
    toggleFocusMode,
    zoomIn,
    zoomOut,
    actualSize,
    toggleEditing,
    togglePreview,
    reloadDocument,
    bold,
    italic,
    link,
    list,
    back,
    forward,
    nextDocument,
    previousDocument,
    goToFile,
    quickOpenFile,
    showCurrentFileInSidebar,
    help,
    welcome,
};

// Where a command's action lives: the application ("app.") or each main
// window ("win."), which GTK reaches only while that window is the active one.
enum class CommandScope { application, window };

struct MenuCommandInfo {
    MenuCommand command;
    std::string_view action;  // the action's name, without its scope prefix
    CommandScope scope;
    std::string_view title;   // the fixed title, or the first of the changing ones
    // GTK accelerators: Ctrl stands for Command and Alt for Option.
    std::vector<std::string_view> accelerators;
};

const std::vector<MenuCommandInfo>& menuCommands();
const MenuCommandInfo& menuCommandInfo(MenuCommand command);
// "app.about", "win.save".
std::string detailedActionName(MenuCommand command);

} // namespace tolm::app
