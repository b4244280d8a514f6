/*
 * Answers folder questions from `folders` and `treeFiles`, which the test fills in, and logs the
 * two commands in `calls` without acting on them. Listing a folder after `addFolder` therefore
 * needs the test to add it to `folders` itself.
 */
#pragma once

#include "Session/WindowFolders.hpp"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace tolm::test {

// Listed folders as plain roots with optional trees; changes are only noted.
class FakeWindowFolders final : public session::WindowFolders {
public:
    struct Folder {
        std::filesystem::path url;
        std::optional<workspace::FileNode> tree;
        bool accessStarted = true;
    };

    std::vector<std::filesystem::path> listedFolderURLs() const override
    {
        std::vector<std::filesystem::path> urls;
        for (const auto& folder : folders) {
            urls.push_back(folder.url);
        }
        return urls;
    }
    std::optional<std::filesystem::path> listedFolderWithID(const std::string& id) const override
    {
        for (const auto& folder : folders) {
            // A folder's ID here is simply its path text, so a test looks it up with the same
            // string it listed.
            if (folder.url.string() == id) {
                return folder.url;
            }
        }
        return std::nullopt;
    }
    std::optional<workspace::FileNode> treeOfListedFolder(const std::filesystem::path& root) const override
    {
        for (const auto& folder : folders) {
            if (folder.url == root) {
                // An empty result can mean a listed folder without a tree as well as a folder that
                // isn't listed.
                return folder.tree;
            }
        }
        return std::nullopt;
    }
    // Looks only at `treeFiles`; files inside a folder's `tree` don't count unless their paths are
    // added there too.
    bool currentTreeContains(const std::filesystem::path& url) const override { return treeFiles.contains(url.string()); }
    std::optional<services::AccessibleFolder> accessibleFolderContaining(const std::filesystem::path& file) const override
    {
        for (const auto& folder : folders) {
            const auto relative = file.lexically_relative(folder.url);
            // For folder /a/b, the file /a/b/c.md gives "c.md" and is accepted, while /a/x.md
            // gives "../x.md" and is refused. The first match in list order wins, even when a
            // deeper folder follows.
            if (!relative.empty() && *relative.begin() != "..") {
                return services::AccessibleFolder{folder.url, folder.accessStarted};
            }
        }
        return std::nullopt;
    }
    void addFolder(const std::filesystem::path& folder) override { calls.push_back("addFolder " + folder.string()); }
    void restoreLastWorkspace() override { calls.push_back("restoreLastWorkspace"); }

    std::vector<Folder> folders;
    std::set<std::string> treeFiles;
    std::vector<std::string> calls;
};

} // namespace tolm::test
