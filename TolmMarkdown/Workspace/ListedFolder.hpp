#pragma once

#include "Platform/DefaultsValue.hpp"
#include "Platform/MainContext.hpp"
#include "Platform/Observable.hpp"
#include "Workspace/FileNode.hpp"
#include "Workspace/FolderActivity.hpp"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace tolm::platform {
class SecurityScope;
}
namespace tolm::rendering {
class FolderContainment;
}

namespace tolm::workspace {

// One folder a window lists: its access (held while the folder is listed),
// its bookmark and its latest scan. Observed fields tell of changes only.
// Main thread only; a scan never touches it from a worker.
class ListedFolder final {
public:
    ListedFolder(std::filesystem::path url, platform::DefaultsData bookmark,
                 std::shared_ptr<const platform::SecurityScope> scope);
    ~ListedFolder();
    ListedFolder(const ListedFolder&) = delete;
    // A folder's identity: its path with links resolved, standardized.
    static std::string identity(const std::filesystem::path& url);
    ListedFolder& operator=(const ListedFolder&) = delete;

    // The path of `path` below this folder ("" for the folder itself), or
    // nothing when it lies outside, judged with links resolved. The root and
    // each folder asked about are resolved once, when the folder is listed
    // and again with each scan's result, so a lookup on the main thread
    // touches the disk only for the path's last name.
    std::optional<std::string> relativePath(const std::filesystem::path& path) const;
    bool contains(const std::filesystem::path& path) const { return relativePath(path).has_value(); }
    // Resolutions made afresh on a scan's worker, as the folder is now.
    void replaceContainment(std::unique_ptr<rendering::FolderContainment> fresh);

    // As chosen or resolved, not standardized.
    const std::filesystem::path url;
    // Empty when none could be made; an empty bookmark is never stored.
    platform::Observable<platform::DefaultsData> bookmark;
    const std::shared_ptr<const platform::SecurityScope> scope;
    platform::Observable<std::optional<FileNode>> tree;
    // "Showing the first N Markdown files." after a scan that hit the limit.
    platform::Observable<std::optional<std::string>> scanWarning;
    platform::Observable<FolderActivity> activity{FolderActivity::idle};
    // The running or last scan; dropping the folder from the list cancels it first.
    platform::ScheduledTask scanTask;
    // Raised for every scan started or abandoned; a result is applied only
    // while the generation it started with is current.
    std::int64_t generation = 0;
    // The folder's path with links resolved, standardized, fixed at creation.
    const std::string id;

private:
    std::unique_ptr<rendering::FolderContainment> containment_;
};

} // namespace tolm::workspace
