#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tolm::workspace {

// Where a listed folder's paths lead, as its last scan found out on a worker:
// the root and every symbolic link met inside, each resolved. Containment is
// then judged on path texts alone, so a lookup on the main thread never waits
// for the disk; a link made or changed since the scan counts from the next.
class FolderResolution {
public:
    // Before any scan: the root as given, standardized, taken to be real.
    explicit FolderResolution(const std::filesystem::path& root);
    // `links` pairs a link's path, below a resolved folder, with its
    // resolved target.
    FolderResolution(const std::filesystem::path& root, const std::string& resolvedRoot,
                     const std::vector<std::pair<std::string, std::string>>& links);

    const std::string& resolvedRoot() const { return resolvedRoot_; }
    // `path` standardized, every known link on it replaced by its target;
    // nothing for a relative path, NUL, or links that lead round in a circle.
    std::optional<std::string> resolved(std::string_view path) const;
    // The path of `path` below the root ("" for the root itself), or nothing
    // when it lies outside.
    std::optional<std::string> relativePath(std::string_view path) const;

private:
    std::string resolvedRoot_;
    // Link path (the root as given among them) → where it leads.
    std::unordered_map<std::string, std::string> links_;
};

} // namespace tolm::workspace
