#pragma once

#include "Platform/Date.hpp"
#include "Platform/DefaultsValue.hpp"

#include <optional>
#include <string>
#include <vector>

namespace tolm::services {

// One recently opened file or folder. Its identity is its path.
struct RecentItem {
    std::string displayName;
    // The file path in standard form (dot segments resolved).
    std::string path;
    bool isDirectory = false;
    platform::Date openedAt;
    // The bookmark the item is reopened with; may be empty.
    platform::DefaultsData bookmark;

    const std::string& id() const { return path; }

    // Texts compare as canonically equivalent Unicode, dates exactly, bookmarks
    // byte by byte.
    friend bool operator==(const RecentItem& a, const RecentItem& b);

    // The Open Recent menu's title: the name, and " — " with the containing
    // folder's name when another item of the list has the same name.
    static std::string menuTitle(const RecentItem& item, const std::vector<RecentItem>& items);
    // The sidebar's second line: the containing folder's name (its full path
    // when the name is empty) when another item has the same name.
    static std::optional<std::string> locationHint(const RecentItem& item, const std::vector<RecentItem>& items);
};

// What the sidebar's recent section shows: every folder, and every document
// but the open one (compared after standardizing both paths).
std::vector<RecentItem> recentItemsExcludingDocument(const std::vector<RecentItem>& items,
                                                     const std::optional<std::string>& documentPath);

} // namespace tolm::services
