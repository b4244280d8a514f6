/*
 * Flattens the session's state into one list of rows. A short-lived builder picks the first mode
 * that applies (listed folders, a single file, the start list), appends rows to `rows_` in display
 * order and gives the vector away. In the first two modes the filter text decides between the
 * expanded tree and a flat list of matches. Nothing is kept between calls, so each call reflects
 * the state at that moment.
 */
#include "Workspace/Gtk/SidebarContent.hpp"

#include "Rendering/TextTrimming.hpp"
#include "Services/RecentStore.hpp"
#include "Session/FolderListing.hpp"
#include "Session/RecentItems.hpp"
#include "Session/SidebarState.hpp"
#include "Workspace/ListedFolder.hpp"
#include "Workspace/SidebarTexts.hpp"

namespace tolm::workspace {

std::vector<SidebarRow> SidebarContent::rows(const SidebarParts& parts)
{
    // The order of the tests matters: listed folders win over single-file mode, and single-file
    // mode counts only once its tree is there. While the session is loading with neither to show,
    // the result is empty, so the start list does not appear too early.
    SidebarContent content(parts);
    if (!parts.listing.folders.get().empty()) {
        content.addFolders();
    } else if (parts.listing.isSingleFile.get() && parts.listing.singleFileTree.get()) {
        content.addSingleFile();
    } else if (parts.phase.get().kind != session::SessionPhase::Case::loading) {
        content.addStart();
    }
    // A member of a local object is not moved implicitly on return; without the explicit move
    // every row would be copied.
    return std::move(content.rows_);
}

SidebarContent::SidebarContent(const SidebarParts& parts) : parts_(parts)
{
    for (const auto& folder : parts.listing.folders.get()) folderURLs_.push_back(folder->url);
}

void SidebarContent::addFolders()
{
    const auto& folders = parts_.listing.folders.get();
    for (const auto& folder : folders) {
        // A lone folder gets no header row; its menu hangs on the sidebar's title instead. Two
        // folders give two headers, each above its own files.
        if (folders.size() > 1) {
            SidebarRow header;
            header.kind = SidebarRow::Kind::folderHeader;
            header.path = folder->url.string();
            header.title = folder->url.filename().string();
            header.folderId = folder->id;
            // The selection is matched by the folder's id, not by its path.
            header.selected = parts_.state.selectedFolderPath.get() == folder->id;
            header.accessibleLabel = header.title;
            rows_.push_back(std::move(header));
        }
        // Warning and tree are independent: a folder can show both, with the warning first, or
        // neither while no scan result is there.
        if (const auto& warning = folder->scanWarning.get()) addMessage(*warning, {}, SidebarRow::TextStyle::caption);
        if (const auto& tree = folder->tree.get()) addFilesOrResults(*tree, folder->url);
    }
}

void SidebarContent::addSingleFile()
{
    const FileNode& root = *parts_.listing.singleFileTree.get();
    addFilesOrResults(root, root.path);
    addMessage("Recent", "sidebar.recents", SidebarRow::TextStyle::heading);
    const auto& all = parts_.recents.items().get();
    const auto& document = parts_.document.get();
    // The open document is left out of the items, while `all` keeps the full list. If the only
    // recent item is the open document, `items` is empty but `all` is not, and the text says "No
    // other recent files or folders."
    const auto items = services::recentItemsExcludingDocument(
        all, document ? std::optional<std::string>(document->url.string()) : std::nullopt);
    for (const auto& item : items) addRecentRow(item, all);
    if (items.empty()) addMessage(all.empty() ? "No recent files or folders." : "No other recent files or folders.");
}

void SidebarContent::addStart()
{
    const auto& all = parts_.recents.items().get();
    if (all.empty()) {
        addMessage("Open a file or folder to begin.");
        return;
    }
    addMessage("Recent", {}, SidebarRow::TextStyle::heading);
    for (const auto& item : all) addRecentRow(item, all);
}

void SidebarContent::addFilesOrResults(const FileNode& root, const Path& base)
{
    // Tested before the filter, so a folder without documents says so even while a search text is
    // entered.
    if (!root.hasFiles()) {
        addMessage("This folder has no Markdown documents.", "empty-folder");
    } else if (rendering::trimmedWhitespace(parts_.state.sidebarQuery.get()).empty()) {
        addTree(root.children, 0);
    } else {
        addFilterResults(root, base);
    }
}

// Adds each node before its children, depth first. Top-level nodes have depth 0, so a file inside
// two nested folders gets depth 2, and both must be in `expandedPaths` for it to appear.
void SidebarContent::addTree(const std::vector<FileNode>& nodes, int depth)
{
    const auto& expandedPaths = parts_.state.expandedPaths.get();
    for (const FileNode& node : nodes) {
        SidebarRow row;
        row.path = node.path;
        row.title = node.name;
        row.depth = depth;
        if (node.isDirectory) {
            row.kind = SidebarRow::Kind::folder;
            row.expanded = expandedPaths.contains(node.path);
        } else {
            row.kind = SidebarRow::Kind::file;
        }
        // Read before the row is moved into the list, after which `row` should no longer be relied
        // on.
        const bool open = row.expanded;
        rows_.push_back(std::move(row));
        // The children of a collapsed folder are never made into rows.
        if (open) addTree(node.children, depth + 1);
    }
}

void SidebarContent::addFilterResults(const FileNode& root, const Path& base)
{
    const auto files = parts_.state.filteredFiles(root);
    if (files.empty()) {
        addMessage("No files match your search.", "sidebar-filter-no-results");
        return;
    }
    // The label depends only on the folder, so it is worked out once for all its matches.
    // `folderURLs_` lets it take the other listed folders into account.
    const auto label = SidebarTexts::resultFolderLabel(base, folderURLs_);
    rows_.reserve(rows_.size() + files.size());
    for (const FileNode& file : files) {
        SidebarRow row;
        row.kind = SidebarRow::Kind::file;
        row.path = file.path;
        row.title = file.name;
        // A base that is not empty also makes SidebarRowList give the row the height of two lines.
        row.resultBase = base.string();
        row.resultLabel = label;
        rows_.push_back(std::move(row));
    }
}

// `all` is the whole recents list even when the caller shows fewer items, and the location hint is
// worked out against it. An item without a recorded access state is passed on as having none.
void SidebarContent::addRecentRow(const services::RecentItem& item, const std::vector<services::RecentItem>& all)
{
    const auto& states = parts_.recentItems.recentStates.get();
    const auto state = states.find(item.path);
    const auto shown = SidebarTexts::recentRow(
        item.displayName, item.isDirectory,
        state == states.end() ? std::nullopt : std::optional<rendering::RecentFileAccess>(state->second),
        services::RecentItem::locationHint(item, all));
    SidebarRow row;
    row.kind = SidebarRow::Kind::recent;
    row.path = item.path;
    row.title = item.displayName;
    row.subtitle = shown.subtitle;
    row.identifier = SidebarTexts::recentRowIdentifier(item.path, item.displayName);
    row.accessibleLabel = shown.accessibilityLabel;
    // The same flag makes SidebarActions offer recovery in place of opening.
    row.dimmed = shown.problem;
    row.isDirectory = item.isDirectory;
    rows_.push_back(std::move(row));
}

// Sets neither `kind` nor `path`, so message rows rely on the defaults of SidebarRow.
void SidebarContent::addMessage(std::string text, std::string identifier, SidebarRow::TextStyle style)
{
    SidebarRow row;
    row.title = std::move(text);
    row.identifier = std::move(identifier);
    row.style = style;
    rows_.push_back(std::move(row));
}

} // namespace tolm::workspace
