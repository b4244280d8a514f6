#pragma once

#include "Platform/Date.hpp"
#include "Platform/DefaultsStore.hpp"
#include "Platform/Observable.hpp"
#include "Services/RecentItem.hpp"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tolm::services {

// The recent files and folders, newest first, at most 12 after each record,
// kept as one JSON array. A list loaded at launch is taken as stored (it may
// be longer or repeat a path) until records trim it. Main thread only.
class RecentStore {
public:
    static constexpr std::string_view kStorageKey = "recentItems.v1";
    static constexpr std::size_t kLimit = 12;

    using Clock = std::function<platform::Date()>;

    explicit RecentStore(platform::DefaultsStore& defaults, Clock clock = &platform::Date::now);

    RecentStore(const RecentStore&) = delete;
    RecentStore& operator=(const RecentStore&) = delete;

    const platform::Observable<std::vector<RecentItem>>& items() const { return items_; }
    // Notifies only when the list differs; saves nothing.
    void setItems(std::vector<RecentItem> items) { items_.set(std::move(items)); }

    // Each of these notifies and saves every time it runs.
    void record(std::string displayName, std::string path, bool isDirectory, platform::DefaultsData bookmark);
    void remove(std::string_view path);
    // Nothing happens when no item has the old path.
    void replace(std::string_view oldPath, RecentItem updated);

    void save() const;

private:
    platform::DefaultsStore& defaults_;
    Clock clock_;
    platform::Observable<std::vector<RecentItem>> items_;
};

} // namespace tolm::services
