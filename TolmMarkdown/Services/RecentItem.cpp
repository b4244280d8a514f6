/*
 * Compares recent items and derives the labels and the filtered list shown for them. Both label
 * functions add the containing folder only when the display name is shared within the given list,
 * so a label depends on the whole list and can change when another item comes or goes.
 */
#include "Services/RecentItem.hpp"

#include "Rendering/PathHelpers.hpp"

#include <algorithm>
#include <filesystem>

namespace tolm::services {

namespace {

std::filesystem::path containingFolder(const RecentItem& item) { return rendering::standardizedPath(item.path).parent_path(); }

bool sharesItsName(const RecentItem& item, const std::vector<RecentItem>& items)
{
    // The item counts itself when it is in the list, so a second match means another item has the
    // same name.
    const auto count = std::count_if(items.begin(), items.end(), [&](const RecentItem& other) {
        return rendering::samePathText(other.displayName, item.displayName);
    });
    return count >= 2;
}

} // namespace

bool operator==(const RecentItem& a, const RecentItem& b)
{
    return a.isDirectory == b.isDirectory && a.openedAt == b.openedAt && a.bookmark == b.bookmark &&
           rendering::samePathText(a.path, b.path) && rendering::samePathText(a.displayName, b.displayName);
}

std::string RecentItem::menuTitle(const RecentItem& item, const std::vector<RecentItem>& items)
{
    const std::string folderName = containingFolder(item).filename().string();
    // For "/notes.md" the parent is "/", whose filename is empty, so the title stays plain even
    // when the name is shared.
    if (sharesItsName(item, items) && !folderName.empty()) {
        return item.displayName + " \u2014 " + folderName;
    }
    return item.displayName;
}

std::optional<std::string> RecentItem::locationHint(const RecentItem& item, const std::vector<RecentItem>& items)
{
    if (!sharesItsName(item, items)) {
        return std::nullopt;
    }
    const auto folder = containingFolder(item);
    const std::string name = folder.filename().string();
    // Unlike the menu title, an item directly under the root still gets a hint here, "/".
    return name.empty() ? folder.string() : name;
}

std::vector<RecentItem> recentItemsExcludingDocument(const std::vector<RecentItem>& items,
                                                     const std::optional<std::string>& documentPath)
{
    if (!documentPath) {
        return items;
    }
    const std::string document = rendering::standardizedPath(*documentPath).string();
    std::vector<RecentItem> shown;
    std::copy_if(items.begin(), items.end(), std::back_inserter(shown), [&](const RecentItem& item) {
        // A folder is kept even if its path equals the document's. The order of the list is
        // unchanged.
        return item.isDirectory || !rendering::samePathText(rendering::standardizedPath(item.path).string(), document);
    });
    return shown;
}

} // namespace tolm::services
