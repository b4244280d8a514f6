/*
 * Holds the recent list in an observable value and writes it to the defaults store as one JSON
 * array. Record, remove and replace each work on a copy of the list, assign it back as a whole and
 * then save, in that order, because save reads the observable value. Loading is all or nothing,
 * and paths are compared through samePathText throughout.
 */
#include "Services/RecentStore.hpp"

#include "Platform/Logger.hpp"
#include "Rendering/PathHelpers.hpp"
#include "Services/StoredJSON.hpp"

#include <glib.h>

#include <algorithm>
#include <optional>

namespace tolm::services {

namespace {

const platform::Logger& logger()
{
    static const platform::Logger instance("file");
    return instance;
}

// All five members must be present and of the right kind; further members are ignored. The
// openedAt member is tested only for presence at first, since finiteNumber checks its kind below.
std::optional<RecentItem> decodeItem(const nlohmann::json& object)
{
    if (!object.is_object()) {
        return std::nullopt;
    }
    const auto displayName = object.find("displayName");
    const auto path = object.find("path");
    const auto isDirectory = object.find("isDirectory");
    const auto openedAt = object.find("openedAt");
    const auto bookmark = object.find("bookmark");
    if (displayName == object.end() || !displayName->is_string() || path == object.end() || !path->is_string() ||
        isDirectory == object.end() || !isDirectory->is_boolean() || openedAt == object.end() ||
        bookmark == object.end() || !bookmark->is_string()) {
        return std::nullopt;
    }
    const auto seconds = finiteNumber(*openedAt);
    auto bytes = platform::decodeBase64(bookmark->get_ref<const std::string&>());
    if (!seconds || !bytes) {
        return std::nullopt;
    }
    return RecentItem{displayName->get<std::string>(), path->get<std::string>(), isDirectory->get<bool>(),
                      platform::Date{*seconds}, std::move(*bytes)};
}

std::optional<std::vector<RecentItem>> decodeItems(const platform::DefaultsData& data)
{
    const auto json = decodeStoredJSON(data);
    if (!json || !json->is_array()) {
        return std::nullopt;
    }
    std::vector<RecentItem> items;
    items.reserve(json->size());
    for (const auto& element : *json) {
        auto item = decodeItem(element);
        // One unreadable item rejects the whole list, which the constructor then treats as a
        // reset.
        if (!item) {
            return std::nullopt;
        }
        items.push_back(std::move(*item));
    }
    return items;
}

// JSON holds only UTF-8 texts; a Linux path need not be one. Such an item is
// not listed at all, so that it cannot keep every later save from being written.
bool isStorable(std::string_view displayName, std::string_view path)
{
    const bool storable = g_utf8_validate(displayName.data(), static_cast<gssize>(displayName.size()), nullptr) &&
                          g_utf8_validate(path.data(), static_cast<gssize>(path.size()), nullptr);
    if (!storable) {
        logger().warning("A recent item whose name or path is not UTF-8 text was not kept");
    }
    return storable;
}

// Erases every match, so a path that a loaded list repeats goes away completely.
void removePath(std::vector<RecentItem>& items, std::string_view path)
{
    std::erase_if(items, [&](const RecentItem& item) { return rendering::samePathText(item.path, path); });
}

} // namespace

RecentStore::RecentStore(platform::DefaultsStore& defaults, Clock clock) : defaults_(defaults), clock_(std::move(clock))
{
    // A value of another kind holds no data, as absent does.
    const auto data = defaults_.data(kStorageKey);
    if (!data) {
        return;
    }
    auto items = decodeItems(*data);
    if (!items) {
        // Only the list in memory is empty now; the stored bytes stay until the next save
        // overwrites them.
        logger().error("Recent items could not be read and were reset");
        return;
    }
    items_.set(std::move(*items));
}

void RecentStore::record(std::string displayName, std::string path, bool isDirectory, platform::DefaultsData bookmark)
{
    if (!isStorable(displayName, path)) {
        return;
    }
    std::vector<RecentItem> items = items_.get();
    // Removing first lets a path that is already listed move to the front with a new date instead
    // of appearing twice. It must also happen before the path is moved into the new item.
    removePath(items, path);
    items.insert(items.begin(), RecentItem{std::move(displayName), std::move(path), isDirectory, clock_(),
                                           std::move(bookmark)});
    // With 12 items, a new path makes 13 and the last one falls off; recording a path that is
    // already listed leaves 12.
    if (items.size() > kLimit) {
        items.resize(kLimit);
    }
    items_.assign(std::move(items));
    save();
}

void RecentStore::remove(std::string_view path)
{
    // The path may be a view into the current list. Erasing from a copy keeps that text valid
    // while the items are compared.
    std::vector<RecentItem> items = items_.get();
    removePath(items, path);
    items_.assign(std::move(items));
    save();
}

void RecentStore::replace(std::string_view oldPath, RecentItem updated)
{
    const auto& current = items_.get();
    const auto hasOldPath = [&](const RecentItem& item) { return rendering::samePathText(item.path, oldPath); };
    // Both tests come before any change, so a refused replacement neither notifies nor saves. The
    // text check runs only when the old path is listed, so otherwise no warning is logged.
    if (std::none_of(current.begin(), current.end(), hasOldPath) || !isStorable(updated.displayName, updated.path)) {
        return;
    }
    std::vector<RecentItem> items = current;
    // The new path may already belong to another item, which has to go or the path would be listed
    // twice. When both paths are the same, this step would delete the very item to be replaced.
    if (!rendering::samePathText(updated.path, oldPath)) {
        removePath(items, updated.path);
    }
    // Still present, because the removal above took only items whose path differs from the old
    // one. If the old path is repeated, just the first is replaced.
    const auto old = std::find_if(items.begin(), items.end(), hasOldPath);
    // The item keeps its date and its place in the list, so replacing it does not count as opening
    // it again.
    updated.openedAt = old->openedAt;
    *old = std::move(updated);
    items_.assign(std::move(items));
    save();
}

void RecentStore::save() const
{
    nlohmann::json array = nlohmann::json::array();
    for (const RecentItem& item : items_.get()) {
        array.push_back({
            {"displayName", item.displayName},
            {"path", item.path},
            {"isDirectory", item.isDirectory},
            {"openedAt", item.openedAt.secondsSinceReferenceDate},
            {"bookmark", platform::encodeBase64(item.bookmark)},
        });
    }
    auto data = encodeStoredJSON(array);
    // The list in memory keeps the change, while the store keeps its earlier value.
    if (!data) {
        logger().error("Recent items could not be saved");
        return;
    }
    defaults_.set(kStorageKey, std::move(*data));
}

} // namespace tolm::services
