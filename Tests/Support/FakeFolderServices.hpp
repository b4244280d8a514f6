/*
 * Answers lookups from `roots` and `tree`, which the test fills in, and writes each command as a
 * line of text to `calls`. Commands change neither of the two, so a lookup after `openFolder` or
 * `removeFolder` gives the same answer as before it.
 */
#pragma once

#include "Rendering/PathHelpers.hpp"
#include "Session/FolderServices.hpp"

#include <string>
#include <vector>

namespace tolm::test {

// Listed folders as plain roots; every other call is only noted.
class FakeFolderServices final : public session::FolderServices {
public:
    std::vector<std::filesystem::path> roots;
    std::optional<workspace::FileNode> tree;
    std::vector<std::string> calls;

    std::optional<ListedPlace> listedPlace(const std::filesystem::path& url) const override
    {
        std::optional<ListedPlace> best;
        for (const auto& root : roots) {
            const auto relative = rendering::relativePathInFolder(url, root);
            // The root with the longest path wins, whatever the list order: with /a and /a/b both
            // listed, /a/b/c.md belongs to /a/b. The comparison is strict, so of two equal roots
            // the first is kept. A url under no root leaves `best` empty.
            if (relative && (!best || root.string().size() > best->root.string().size())) best = {root, *relative};
        }
        return best;
    }
    bool containsLocation(const std::filesystem::path& url) const override
    {
        return listedFolderContaining(url).has_value();
    }
    std::optional<workspace::FileNode> currentFileTree() const override { return tree; }
    workspace::FolderActivity workspaceActivity() const override { return workspace::FolderActivity::idle; }
    void showSingleFileTree(const std::filesystem::path& document) override
    {
        calls.push_back("showSingleFileTree " + document.string());
    }
    void expandAncestors(const std::filesystem::path& url) override { calls.push_back("expandAncestors " + url.string()); }
    void openFolder(const std::filesystem::path& folder, std::string_view source) override
    {
        calls.push_back("openFolder " + folder.string() + " " + std::string(source));
    }
    void removeFolder(const std::filesystem::path& folder) override { calls.push_back("removeFolder " + folder.string()); }
    // A fixed answer that `removeSelectedFolder` doesn't consult: that call is logged regardless.
    bool canRemoveSelectedFolder() const override { return false; }
    void removeSelectedFolder() override { calls.push_back("removeSelectedFolder"); }
    void rescanFolders(bool opensInitialDocument) override
    {
        calls.push_back(std::string("rescanFolders ") + (opensInitialDocument ? "true" : "false"));
    }
    void refreshFolderContaining(const std::filesystem::path& url) override
    {
        calls.push_back("refreshFolderContaining " + url.string());
    }
    void openAdjacentDocument(int offset) override { calls.push_back("openAdjacentDocument " + std::to_string(offset)); }
};

} // namespace tolm::test
