/*
 * Walks a node tree recursively to gather or look for its files, and hashes whole trees. The two
 * lookups stop at the first match, while gathering copies the file nodes in child order.
 */
#include "Workspace/FileNode.hpp"

#include <functional>

namespace tolm::workspace {
namespace {

void appendFiles(const FileNode& node, std::vector<FileNode>& files)
{
    if (!node.isDirectory) {
        files.push_back(node);
        return;
    }
    for (const FileNode& child : node.children) {
        appendFiles(child, files);
    }
}

void combine(std::size_t& seed, std::size_t value)
{
    // The shifted seed makes the result depend on order, so a name and a path do not simply cancel
    // out when swapped.
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

void hashNode(std::size_t& seed, const FileNode& node)
{
    combine(seed, std::hash<std::string>{}(node.name));
    combine(seed, std::hash<std::string>{}(node.path));
    combine(seed, std::hash<bool>{}(node.isDirectory));
    // The count records the nesting: a folder holding B and C feeds 2, one holding only B, with C
    // inside it, feeds 1.
    combine(seed, node.children.size());
    for (const FileNode& child : node.children) {
        hashNode(seed, child);
    }
}

} // namespace

bool FileNode::hasFiles() const
{
    if (!isDirectory) return true;
    for (const FileNode& child : children) {
        if (child.hasFiles()) return true;
    }
    return false;
}

bool FileNode::holdsFile(std::string_view filePath) const
{
    if (!isDirectory) return path == filePath;
    for (const FileNode& child : children) {
        if (child.holdsFile(filePath)) return true;
    }
    return false;
}

std::vector<FileNode> FileNode::allFiles() const
{
    std::vector<FileNode> files;
    appendFiles(*this, files);
    return files;
}

} // namespace tolm::workspace

std::size_t std::hash<tolm::workspace::FileNode>::operator()(const tolm::workspace::FileNode& node) const noexcept
{
    // Covers the same four fields as the defaulted ==, so equal trees hash equally.
    std::size_t seed = 0;
    tolm::workspace::hashNode(seed, node);
    return seed;
}
