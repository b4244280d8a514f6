#pragma once

#include "Platform/DefaultsValue.hpp"

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

namespace tolm::platform {
class SecurityScope;
}

namespace tolm::session {

// What the session asks of the window's listed folders.
class FolderServices {
public:
    virtual ~FolderServices() = default;
    // The root of the listed folder holding `url` (the longest when nested).
    virtual std::optional<std::filesystem::path> listedFolderContaining(const std::filesystem::path& url) const = 0;
    // The open document, a listed root or a place inside one.
    virtual bool containsLocation(const std::filesystem::path& url) const = 0;
    virtual void showSingleFileTree(const std::filesystem::path& document) = 0;
    virtual void expandAncestors(const std::filesystem::path& url) = 0;
    virtual void openFolder(const std::filesystem::path& folder, std::string_view workspaceSource) = 0;
    // Access to one file, held while the returned scope lives.
    virtual std::shared_ptr<platform::SecurityScope> accessScope(const std::filesystem::path& url) = 0;
    // A scoped bookmark, else a plain one, else nothing.
    virtual std::optional<platform::DefaultsData> bookmark(const std::filesystem::path& url) = 0;
};

} // namespace tolm::session
