#pragma once

#include "Rendering/DocumentLoader.hpp"

#include <functional>
#include <set>
#include <string>

namespace tolm::workspace {

// Limits and filters of one folder scan; the defaults are what every
// workspace scan uses, except the two preferences it reads at scan time.
struct FileTreeOptions {
    bool showHiddenFiles = false;
    bool ignoreGeneratedDirectories = true;
    int maximumDepth = 24;    // the root is depth 0
    int maximumFiles = 5000;  // bounds the tree, not the walk
    std::set<std::string, std::less<>> allowedExtensions = rendering::markdownExtensions();  // lower case, no dot

    bool operator==(const FileTreeOptions&) const = default;
};

} // namespace tolm::workspace
