#pragma once

#include "Workspace/FileNode.hpp"

namespace tolm::workspace {

struct FileTreeResult {
    FileNode root;  // the scanned folder, even when nothing was kept
    int fileCount = 0;
    // A further Markdown file was met after `fileCount` reached the limit.
    bool didHitLimit = false;

    bool operator==(const FileTreeResult&) const = default;
};

} // namespace tolm::workspace
