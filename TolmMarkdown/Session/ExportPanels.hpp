#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace tolm::session {

// The save panel of one export, as the session asks for it.
struct SavePanelRequest {
    std::string title;                     // "Export as PDF" or "Export as HTML"
    std::string fileType;                  // MIME type: "application/pdf" or "text/html"
    std::string proposedName;              // "notes.pdf"
    std::filesystem::path startFolder;     // the document's folder
    bool offersDarkPages = false;          // the "Dark pages" check box, off at first

    bool operator==(const SavePanelRequest&) const = default;
};

inline constexpr const char* kDarkPagesTitle = "Dark pages";
inline constexpr const char* kDarkPagesTooltip =
    "Leave this off for white pages and dark text. Turn it on to keep the dark reading colors on every page.";

// The export save panels; the application shows a free-standing file chooser
// that allows making folders and shows the extension.
class ExportPanels {
public:
    virtual ~ExportPanels() = default;
    // `chosen` is called only when the user confirms with a file, with the
    // state of the check box (false when none was offered).
    virtual void presentSavePanel(const SavePanelRequest& request,
                                  std::function<void(const std::filesystem::path&, bool darkPages)> chosen) = 0;
};

} // namespace tolm::session
