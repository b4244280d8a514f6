#include "Services/RecentItem.hpp"

#include "Platform/TextEquivalence.hpp"

#include <algorithm>
#include <filesystem>

namespace tolm {

namespace {

// Dot segments resolved, symbolic links not, no trailing "/".
std::string standardizedPath(const std::string& path)
{
    std::string standard = std::filesystem::path(path).lexically_normal().string();
    while (standard.size() > 1 && standard.back() == '/') {
        standard.pop_back();
    }
    return standard;
}

std::filesystem::path containingFolder(const RecentItem& item)
{
    return std::filesystem::path(standardizedPath(item.path)).parent_path();
}

bool sharesItsName(const RecentItem& item, const std::vector<RecentItem>& items)
{
    const auto count = std::count_if(items.begin(), items.end(), [&](const RecentItem& other) {
        return canonicallyEquivalent(other.displayName, item.displayName);
    });
    return count >= 2;
}

} // namespace

bool operator==(const RecentItem& a, const RecentItem& b)
{
    return a.isDirectory == b.isDirectory && a.openedAt == b.openedAt && a.bookmark == b.bookmark &&
           canonicallyEquivalent(a.path, b.path) && canonicallyEquivalent(a.displayName, b.displayName);
}

std::string RecentItem::menuTitle(const RecentItem& item, const std::vector<RecentItem>& items)
{
    const std::string folderName = containingFolder(item).filename().string();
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
    return name.empty() ? folder.string() : name;
}

std::vector<RecentItem> recentItemsExcludingDocument(const std::vector<RecentItem>& items,
                                                     const std::optional<std::string>& documentPath)
{
    if (!documentPath) {
        return items;
    }
    const std::string document = standardizedPath(*documentPath);
    std::vector<RecentItem> shown;
    std::copy_if(items.begin(), items.end(), std::back_inserter(shown), [&](const RecentItem& item) {
        return item.isDirectory || !canonicallyEquivalent(standardizedPath(item.path), document);
    });
    return shown;
}

} // namespace tolm
