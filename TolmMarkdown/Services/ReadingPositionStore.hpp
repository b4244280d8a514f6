#pragma once

#include "Platform/Date.hpp"
#include "Platform/DefaultsStore.hpp"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>

namespace tolm::services {

// How far down each document the reader had scrolled, as a fraction of the
// page, for the 200 most recently updated documents, kept as one JSON value.
// Not observable. Main thread only.
class ReadingPositionStore {
public:
    static constexpr std::string_view kKey = "readingPositions.v1";
    static constexpr std::size_t kLimit = 200;

    using Clock = std::function<platform::Date()>;

    // Loads and tidies the stored map; writes nothing.
    explicit ReadingPositionStore(platform::DefaultsStore& defaults, Clock clock = &platform::Date::now);

    ReadingPositionStore(const ReadingPositionStore&) = delete;
    ReadingPositionStore& operator=(const ReadingPositionStore&) = delete;

    // Nothing for a path that is not absolute or has no entry.
    std::optional<double> fraction(const std::filesystem::path& document) const;
    // Ignores a fraction that is not finite and a path that is not absolute;
    // clamps to 0 ... 1 and rewrites the whole map.
    void record(double fraction, const std::filesystem::path& document);

    std::size_t count() const { return entries_.size(); }

private:
    struct Entry {
        std::string path;
        double fraction;
        platform::Date updated;
    };

    void keepNewest();
    void save() const;

    platform::DefaultsStore& defaults_;
    Clock clock_;
    // Keyed by the composed form of the path.
    std::unordered_map<std::string, Entry> entries_;
};

} // namespace tolm::services
