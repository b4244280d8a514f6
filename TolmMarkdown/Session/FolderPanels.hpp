#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace tolm::session {

// The window's open panels, as the folder operations ask for them: restoring
// a workspace that needs choosing again, locating a recent item. The
// window's commands fill it while they live (WorkspaceSession::folderPanels).
class FolderPanels {
public:
    virtual ~FolderPanels() = default;
    // `recentPathToReplace`: the recent item the choice relocates.
    virtual void presentOpenFilePanel(std::optional<std::string> message, std::optional<std::filesystem::path> startFolder,
                                      std::optional<std::string> recentPathToReplace) = 0;
    virtual void presentOpenFolderPanel(std::optional<std::string> message,
                                        std::optional<std::filesystem::path> startFolder,
                                        std::optional<std::string> recentPathToReplace) = 0;
};

} // namespace tolm::session
