#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolm::services {

// A listed folder of a window that holds a given file, as the intake of app
// URLs needs to know it.
struct AccessibleFolder {
    std::filesystem::path url;
    bool scopeStarted = false;

    bool operator==(const AccessibleFolder&) const = default;
};

// What the application services ask of the session of the window that has
// the focus. The window's session implements it; the services hold it weakly.
class FocusedSession {
public:
    virtual ~FocusedSession() = default;

    virtual bool didStart() const = 0;
    // Files handed over by the system; the session decides where each opens.
    virtual void openFromSystem(const std::vector<std::filesystem::path>& urls) = 0;
    // The listed folder holding the file whose access is active, if any.
    virtual std::optional<AccessibleFolder> accessibleFolderContaining(const std::filesystem::path& file) const = 0;
    // The ordinary opening of a document: recorded in the history, no anchor.
    virtual void openDocument(const std::filesystem::path& url, std::string_view openSource) = 0;
    // "folders", "single_file" or "empty".
    virtual std::string usageWorkspaceMode() const = 0;
};

} // namespace tolm::services
