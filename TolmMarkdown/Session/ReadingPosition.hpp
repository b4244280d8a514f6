#pragma once

#include "Platform/Observable.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace tolm::session {

// Where the reader is in the shown document: the outline beside it, the
// heading in view, and the place the page scrolls to next. Opening, links,
// edits and reloads set it; the outline and the reading page follow it.
class ReadingPosition {
public:
    template <typename T>
    using Property = platform::Observable<T>;

    explicit ReadingPosition(bool outlineShown)
        : showOutline(outlineShown)
    {}
    ReadingPosition(const ReadingPosition&) = delete;
    ReadingPosition& operator=(const ReadingPosition&) = delete;

    Property<bool> showOutline;
    Property<std::optional<std::string>> activeHeadingID;
    // The page scrolls to the heading, else to the fraction, each time the token rises.
    Property<std::optional<std::string>> pendingHeading;
    Property<std::optional<double>> pendingFraction;
    Property<std::int64_t> scrollToken{0};
    // The last scroll fraction of each document shown in this window, by path.
    std::map<std::string, double> scrollFractions;
};

} // namespace tolm::session
