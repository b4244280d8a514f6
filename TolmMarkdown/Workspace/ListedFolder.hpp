#pragma once

#include "Platform/DefaultsValue.hpp"
#include "Platform/MainContext.hpp"
#include "Platform/Observable.hpp"
#include "Workspace/FileNode.hpp"
#include "Workspace/FolderActivity.hpp"
#include "Workspace/FolderResolution.hpp"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tolm::platform {
class SecurityScope;
}

namespace tolm::workspace {

// One folder a window lists: its access (held while the folder is listed),
// its bookmark and its latest scan. Observed fields tell of changes only.
// Main thread only; a scan never touches it from a worker.
class ListedFolder final {
public:
    ListedFolder(std::filesystem::path url, platform::DefaultsData bookmark,
                 std::shared_ptr<const platform::SecurityScope> scope);
    ListedFolder(const ListedFolder&) = delete;
    ListedFolder& operator=(const ListedFolder&) = delete;

    // The path of `path` below this folder ("" for the folder itself), or
    // nothing when it lies outside, judged with links resolved as the last
    // scan found them (before the first, the folder as given). On path texts
    // alone: a lookup on the main thread never waits for the disk.
    std::optional<std::string> relativePath(const std::filesystem::path& path) const;
    bool contains(const std::filesystem::path& path) const { return relativePath(path).has_value(); }
    // `path` standardized, with the links the last scan found resolved.
    std::optional<std::string> resolvedPath(const std::filesystem::path& path) const;
    // What a scan found on its worker; the id becomes the resolved root.
    void adoptResolution(FolderResolution fresh);

    // `url` resolved as far as `folders` know, without the disk: a listed
    // folder's id when `url` is its root, as given or resolved; else `url`
    // resolved through the listed folder holding it; else standardized.
    static std::string resolvedAmong(const std::vector<std::shared_ptr<ListedFolder>>& folders,
                                     const std::filesystem::path& url);

    // As chosen or resolved, not standardized.
    const std::filesystem::path url;
    // Empty when none could be made; an empty bookmark is never stored.
    platform::Observable<platform::DefaultsData> bookmark;
    // None until a worker has looked at the folder: not accessible yet.
    std::shared_ptr<const platform::SecurityScope> scope;
    platform::Observable<std::optional<FileNode>> tree;
    // "Showing the first N Markdown files." after a scan that hit the limit.
    platform::Observable<std::optional<std::string>> scanWarning;
    platform::Observable<FolderActivity> activity{FolderActivity::idle};
    // The running or last scan; dropping the folder from the list cancels it first.
    platform::ScheduledTask scanTask;
    // Raised for every scan started or abandoned; a result is applied only
    // while the generation it started with is current.
    std::int64_t generation = 0;
    // The folder's path with links resolved, standardized: as given until
    // the first scan has resolved it on its worker.
    std::string id;

private:
    FolderResolution resolution_;
};

} // namespace tolm::workspace
