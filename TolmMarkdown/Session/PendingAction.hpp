#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace tolm::session {

// What waits behind the unsaved-changes prompt. Only `open` uses the URL,
// `recordHistory` and `anchor`.
struct PendingAction {
    enum class Case { open, close, stopEditing, reload };

    Case kind = Case::close;
    std::filesystem::path url;
    bool recordHistory = false;
    std::optional<std::string> anchor;

    static PendingAction open(std::filesystem::path url, bool recordHistory, std::optional<std::string> anchor)
    {
        return {Case::open, std::move(url), recordHistory, std::move(anchor)};
    }
    static PendingAction close() { return {Case::close, {}, false, std::nullopt}; }
    static PendingAction stopEditing() { return {Case::stopEditing, {}, false, std::nullopt}; }
    static PendingAction reload() { return {Case::reload, {}, false, std::nullopt}; }

    // "open-" + path + "-" + anchor, "close", "stop-editing" or "reload".
    std::string id() const;

    bool operator==(const PendingAction&) const = default;
};

} // namespace tolm::session
