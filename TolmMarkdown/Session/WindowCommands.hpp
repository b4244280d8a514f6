#pragma once

#include "Platform/LifetimeGuard.hpp"
#include "Platform/MainContext.hpp"
#include "Session/FolderPanels.hpp"
#include "Session/WindowDisplay.hpp"
#include "Workspace/FileNode.hpp"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tolm::session {

class WindowFolders;
class WorkspaceSession;

// The small commands the menu bar, toolbar, empty and error screens and the
// sidebar run on a window's session: the three open panels, sidebar and
// focus switches, revealing the document, reload, help, retry, Back and
// Forward. Each checks its own preconditions and otherwise does nothing.
// They are the session's folder panels while they live. Main thread only.
class WindowCommands final : public FolderPanels {
public:
    using Path = std::filesystem::path;
    using HelpLookup = std::function<std::optional<Path>()>;

    WindowCommands(WorkspaceSession& session, WindowFolders& folders, WindowDisplay& display, HelpLookup helpDocument);
    ~WindowCommands() override;

    WindowCommands(const WindowCommands&) = delete;
    WindowCommands& operator=(const WindowCommands&) = delete;

    void presentOpenFilePanel(std::optional<std::string> message, std::optional<Path> startFolder,
                              std::optional<std::string> recentPathToReplace) override;
    void presentOpenFolderPanel(std::optional<std::string> message, std::optional<Path> startFolder,
                                std::optional<std::string> recentPathToReplace) override;
    void presentAddFolderPanel();

    std::optional<workspace::FileNode> currentFileTree() const;
    bool canToggleSidebar() const;
    void toggleSidebar();
    void toggleFocusMode();
    void showSidebarFilter();
    void revealCurrentFileInSidebar();
    void revealDocumentInFinder();
    void reloadCommand();
    void openHelp();
    void retryFailedOpen();
    void goBack();
    void goForward();

private:
    void present(OpenPanelRequest request, std::function<void(const Path&)> completion);
    void forgetReplacedRecent(const std::optional<std::string>& recentPath, const Path& chosen);
    std::optional<Path> folderPanelStart(bool firstFolder) const;
    void step(bool back);

    WorkspaceSession& session_;
    WindowFolders& folders_;
    WindowDisplay& display_;
    HelpLookup helpDocument_;
    // A chosen URL reaches its completion in a main-loop task of its own;
    // the task ends with the window.
    platform::ScheduledTask pendingCompletion_;
    // Panel answers arriving after the window closed are ignored.
    platform::LifetimeGuard lifetime_;
};

} // namespace tolm::session
