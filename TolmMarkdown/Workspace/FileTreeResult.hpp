#pragma once

#include "Workspace/FileNode.hpp"

#include <string>
#include <utility>
#include <vector>

namespace tolm::workspace {

struct FileTreeResult {
    FileNode root;  // the scanned folder, even when nothing was kept
    int fileCount = 0;
    // A further Markdown file was met after `fileCount` reached the limit.
    bool didHitLimit = false;
    // The root with its links resolved, and each symbolic link met below it
    // (its path under a resolved folder, and where it leads).
    std::string resolvedRoot;
    std::vector<std::pair<std::string, std::string>> links;

    bool operator==(const FileTreeResult&) const = default;
};

} // namespace tolm::workspace
