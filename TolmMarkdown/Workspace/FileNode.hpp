#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tolm::workspace {

// One entry of a scanned folder tree: a folder with its kept entries, or a
// Markdown file.
struct FileNode {
    std::string name;
    // Standardized, with links left as the walk met them: a folder reached
    // through a link is shown, with its contents, under the link's path.
    std::string path;
    bool isDirectory = false;
    std::vector<FileNode> children;  // in tree order; empty for a file

    // Lists, selections and expansion states key on the path.
    const std::string& id() const { return path; }

    // The files below this node (or the node itself) as the sidebar shows
    // them, depth first.
    std::vector<FileNode> allFiles() const;
    // Whether allFiles() would be non-empty, without copying the files.
    bool hasFiles() const;
    // Whether allFiles() would hold a file of this path, without copying the files.
    bool holdsFile(std::string_view filePath) const;

    bool operator==(const FileNode&) const = default;
};

} // namespace tolm::workspace

template <>
struct std::hash<tolm::workspace::FileNode> {
    std::size_t operator()(const tolm::workspace::FileNode& node) const noexcept;
};
