#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tolm::session {

// A query folded for matching without regard to letter case or diacritics:
// every character is decomposed, its combining marks dropped and the rest
// case-folded. A text is folded the same way while it is searched, one
// character at a time, so a search that stops early folds only what it read.
// Folding does not depend on the user's locale (no Turkish dotless i rule).
class FoldedText {
public:
    // Bytes of the searched text.
    struct ByteRange {
        std::size_t start = 0;
        std::size_t end = 0;
        bool operator==(const ByteRange&) const = default;
    };

    explicit FoldedText(std::string_view query);

    // Nothing is left after folding: such a query matches nothing.
    bool empty() const { return units_.empty(); }

    // Calls `found` for each match in `text`, in order, without overlaps,
    // until it returns false or `limit` matches were found. A match covers
    // whole characters of the text, with the combining marks after its last.
    void forEachMatch(std::string_view text, std::size_t limit,
                      const std::function<bool(const ByteRange&)>& found) const;
    std::vector<ByteRange> matches(std::string_view text, std::size_t limit) const;

private:
    bool mayStartIn(std::uint64_t word) const;

    std::u16string units_;
    std::vector<std::size_t> prefixTable_;
    // The bytes that can begin a character folding to the query's first
    // unit; outside a partial match the search skips every other byte.
    std::array<bool, 256> startBytes_{};
    // The same, eight bytes at a time: each byte of `firstUnitBytes_` is
    // the ASCII first unit (0x80 when it is not ASCII), of
    // `firstUnitUpperBytes_` its capital.
    std::uint64_t firstUnitBytes_ = 0;
    std::uint64_t firstUnitUpperBytes_ = 0;
};

} // namespace tolm::session
