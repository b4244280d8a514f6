#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tolm::session {

// One of the window's open panels, as the session asks for it.
struct OpenPanelRequest {
    enum class Purpose { openFile, openFolder, addFolder };

    Purpose purpose = Purpose::openFile;
    std::string title;                   // "Open Markdown File", "Open Folder", "Add Folder"
    bool choosesFiles = true;            // else folders only
    std::vector<std::string> fileTypes;  // MIME types; empty: any
    std::optional<std::string> message;
    std::optional<std::filesystem::path> startFolder;  // none: the system's default

    bool operator==(const OpenPanelRequest&) const = default;
};

// What the window shows and does for its session's commands; the
// application fills it with GTK's native file chooser and the file manager.
class WindowDisplay {
public:
    virtual ~WindowDisplay() = default;
    // A free-standing panel with the prompt "Open" and one selection.
    // `chosen` is called only when the user confirms with a URL.
    virtual void presentOpenPanel(const OpenPanelRequest& request,
                                  std::function<void(const std::filesystem::path&)> chosen) = 0;
    // Shows the file manager with this one item selected.
    virtual void revealInFileManager(const std::filesystem::path& url) = 0;
};

} // namespace tolm::session
