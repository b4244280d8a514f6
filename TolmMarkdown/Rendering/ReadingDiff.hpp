#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The line diff the external-change banner shows between the text in the
// window and the text on disk. Pure; safe on any thread.
namespace tolm::rendering::ReadingDiff {

enum class Kind {
    unchanged,
    removed,  // only in the first text
    added,    // only in the second text
};

struct Line {
    std::string text;  // without its line break
    Kind kind = Kind::unchanged;

    bool operator==(const Line&) const = default;
};

// A longest-common-subsequence diff, walked from the top: equal lines are
// kept, and where removing and adding are equally good the removal comes
// first. CR LF and lone CR count as line feeds; a final line feed adds no
// empty line.
//
// The table behind it is bounded (kMaximumTableCells); two texts whose
// differing middles need more fall back to that middle removed, then added.
std::vector<Line> lines(std::string_view first, std::string_view second);

// One decision bit per table cell, so at most 8 MiB and a fraction of a
// second: an exact diff of any two texts of up to 8,000 lines after their
// common head, or of two texts of 20,000 lines whose differences stay
// local and add up to about 3,000 removed and added lines. Without a bound,
// time and memory would grow with the product of the two line counts.
inline constexpr std::size_t kMaximumTableCells = std::size_t{1} << 26;

} // namespace tolm::rendering::ReadingDiff
