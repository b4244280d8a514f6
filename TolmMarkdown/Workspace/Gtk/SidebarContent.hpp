#pragma once

#include "Services/RecentItem.hpp"
#include "Workspace/FileNode.hpp"
#include "Workspace/Gtk/SidebarParts.hpp"
#include "Workspace/SidebarRow.hpp"

#include <filesystem>
#include <vector>

namespace tolm::workspace {

// The rows the sidebar's list shows for the parts' current state, top to
// bottom: the listed folders' trees (only expanded levels), the filter's
// results, the single-file tree with the recent items, or the start list.
// Plain values only, so the list can keep every row that did not change.
class SidebarContent {
public:
    static std::vector<SidebarRow> rows(const SidebarParts& parts);

private:
    using Path = std::filesystem::path;

    explicit SidebarContent(const SidebarParts& parts);

    void addFolders();
    void addSingleFile();
    void addStart();
    void addFilesOrResults(const FileNode& root, const Path& base);
    void addTree(const std::vector<FileNode>& nodes, int depth);
    void addFilterResults(const FileNode& root, const Path& base);
    void addRecentRow(const services::RecentItem& item, const std::vector<services::RecentItem>& all);
    void addMessage(std::string text, std::string identifier = {},
                    SidebarRow::TextStyle style = SidebarRow::TextStyle::plain);

    const SidebarParts& parts_;
    std::vector<Path> folderURLs_;
    std::vector<SidebarRow> rows_;
};

} // namespace tolm::workspace
