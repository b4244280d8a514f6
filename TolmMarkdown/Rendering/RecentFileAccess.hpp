#pragma once

#include <string>
#include <utility>

namespace tolm::rendering {

// Whether a recent item can be opened. Equal when the case and its payload
// are equal; `refreshBookmark` belongs to `ready`, `confirmed` to `missing`.
struct RecentFileAccess {
    enum class Case { ready, needsPermission, missing };

    Case kind = Case::missing;
    std::string path;
    bool refreshBookmark = false;
    bool confirmed = false;

    static RecentFileAccess ready(std::string path, bool refreshBookmark)
    {
        return {Case::ready, std::move(path), refreshBookmark, false};
    }
    static RecentFileAccess needsPermission(std::string path)
    {
        return {Case::needsPermission, std::move(path), false, false};
    }
    static RecentFileAccess missing(std::string path, bool confirmed)
    {
        return {Case::missing, std::move(path), false, confirmed};
    }

    bool operator==(const RecentFileAccess&) const = default;
};

} // namespace tolm::rendering
