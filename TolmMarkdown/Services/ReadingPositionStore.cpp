/*
 * Keeps one scroll fraction per document path in memory and mirrors the whole map to a single JSON
 * object in the defaults store. The constructor loads that object once; afterwards lookups read
 * only memory, while an accepted record changes one entry, trims the map and writes it out again.
 * Lookups and records both derive their key through pathKey, so two spellings of one path meet in
 * the same entry.
 */
#include "Services/ReadingPositionStore.hpp"

#include "Platform/UnicodeText.hpp"
#include "Rendering/PathHelpers.hpp"
#include "Services/StoredJSON.hpp"

#include <glib.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tolm::services {

namespace {

// Paths that are canonically equivalent Unicode share one entry: each is kept
// under its composed form. Text that is not UTF-8 stays as it is.
std::string canonicalForm(std::string_view text)
{
    if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) {
        return std::string(text);
    }
    return platform::composedForm(text).value_or(std::string(text));
}

// The document's path in standard form: dot segments resolved, symbolic
// links not. Nothing for a path that is not absolute or not UTF-8 text (such
// a path could not be stored as JSON).
std::optional<std::string> pathKey(const std::filesystem::path& document)
{
    if (!document.is_absolute()) {
        return std::nullopt;
    }
    const std::string key = rendering::standardizedPath(document).string();
    if (!g_utf8_validate(key.data(), static_cast<gssize>(key.size()), nullptr)) {
        return std::nullopt;
    }
    return canonicalForm(key);
}

} // namespace

ReadingPositionStore::ReadingPositionStore(platform::DefaultsStore& defaults, Clock clock)
    : defaults_(defaults), clock_(std::move(clock))
{
    const auto data = defaults_.data(kKey);
    if (!data) {
        return;
    }
    const auto json = decodeStoredJSON(*data);
    if (!json || !json->is_object()) {
        return;
    }
    // Filled aside and moved in only after the loop, so a malformed member leaves the store empty
    // rather than partly loaded.
    std::unordered_map<std::string, Entry> loaded;
    for (const auto& [path, member] : json->items()) {
        if (!member.is_object()) {
            return;
        }
        const auto fraction = member.find("fraction");
        const auto updated = member.find("updated");
        if (fraction == member.end() || updated == member.end() || !fraction->is_number()) {
            return;
        }
        const auto updatedSeconds = finiteNumber(*updated);
        if (!updatedSeconds) {
            return;
        }
        const double value = fraction->get<double>();
        // A number out of range drops just its own entry: 1.5 is skipped and the other members
        // still load.
        if (value >= 0 && value <= 1) {
            // Two stored paths can compose to one key, and then the one visited later wins. The
            // entry keeps the stored spelling, which save writes back unchanged.
            loaded.insert_or_assign(canonicalForm(path), Entry{path, value, platform::Date{*updatedSeconds}});
        }
    }
    entries_ = std::move(loaded);
    keepNewest();
}

std::optional<double> ReadingPositionStore::fraction(const std::filesystem::path& document) const
{
    const auto key = pathKey(document);
    if (!key) {
        return std::nullopt;
    }
    const auto found = entries_.find(*key);
    if (found == entries_.end()) {
        return std::nullopt;
    }
    return found->second.fraction;
}

void ReadingPositionStore::record(double fraction, const std::filesystem::path& document)
{
    // NaN would pass through std::clamp and be written as null, and the next load would then
    // reject the whole map.
    if (!std::isfinite(fraction)) {
        return;
    }
    auto key = pathKey(document);
    if (!key) {
        return;
    }
    // The clamp turns 1.2 into 1 and -0.1 into 0. The entry's path becomes the key itself,
    // replacing any other spelling that was loaded.
    entries_.insert_or_assign(*key, Entry{*key, std::clamp(fraction, 0.0, 1.0), clock_()});
    keepNewest();
    save();
}

void ReadingPositionStore::keepNewest()
{
    if (entries_.size() <= kLimit) {
        return;
    }
    std::vector<std::pair<std::string, Entry>> ordered(std::make_move_iterator(entries_.begin()),
                                                      std::make_move_iterator(entries_.end()));
    // Only a partition is needed, not a full sort: with 201 entries the oldest lands at index 200
    // and the resize drops it. Which of several equal dates survives is unspecified. The size
    // check above keeps the middle iterator inside the vector.
    std::nth_element(ordered.begin(), ordered.begin() + kLimit, ordered.end(),
                     [](const auto& a, const auto& b) { return a.second.updated > b.second.updated; });
    ordered.resize(kLimit);
    entries_ = std::unordered_map<std::string, Entry>(std::make_move_iterator(ordered.begin()),
                                                      std::make_move_iterator(ordered.end()));
}

void ReadingPositionStore::save() const
{
    nlohmann::json map = nlohmann::json::object();
    for (const auto& [key, entry] : entries_) {
        map[entry.path] = {{"fraction", entry.fraction}, {"updated", entry.updated.secondsSinceReferenceDate}};
    }
    // When encoding fails, the value stored earlier stays in place.
    if (auto data = encodeStoredJSON(map)) {
        defaults_.set(kKey, std::move(*data));
    }
}

} // namespace tolm::services
