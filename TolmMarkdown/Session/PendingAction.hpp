#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace tolm::session {

// What waits behind the unsaved-changes prompt. Only `open` uses
// `recordHistory` and `anchor`; `openFolder` and `removeFolder` use the URL
// as the folder, and `openFolder` its workspace source.
struct PendingAction {
    enum class Case { open, close, stopEditing, reload, openFolder, removeFolder };

    Case kind = Case::close;
    std::filesystem::path url;
    bool recordHistory = false;
    std::optional<std::string> anchor;
    std::string folderSource;

    static PendingAction open(std::filesystem::path url, bool recordHistory, std::optional<std::string> anchor)
    {
        return {Case::open, std::move(url), recordHistory, std::move(anchor), {}};
    }
    static PendingAction close() { return {Case::close, {}, false, std::nullopt, {}}; }
    static PendingAction stopEditing() { return {Case::stopEditing, {}, false, std::nullopt, {}}; }
    static PendingAction reload() { return {Case::reload, {}, false, std::nullopt, {}}; }
    static PendingAction openFolder(std::filesystem::path folder, std::string source)
    {
        return {Case::openFolder, std::move(folder), false, std::nullopt, std::move(source)};
    }
    static PendingAction removeFolder(std::filesystem::path folder)
    {
        return {Case::removeFolder, std::move(folder), false, std::nullopt, {}};
    }

    // "open-" + path + "-" + anchor, "close", "stop-editing", "reload",
    // "open-folder-" + path or "remove-folder-" + path.
    std::string id() const;

    bool operator==(const PendingAction&) const = default;
};

} // namespace tolm::session
