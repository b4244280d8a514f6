#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tolm::session {

// A UTF-8 text folded for matching without regard to letter case or
// diacritics: every character is decomposed, its combining marks dropped and
// the rest case-folded. Each folded unit remembers the byte of the text it
// came from, so a match in the folded text maps back to whole characters.
// Folding does not depend on the user's locale (no Turkish dotless i rule).
class FoldedText {
public:
    struct ByteRange {
        std::size_t start = 0;
        std::size_t end = 0;
        bool operator==(const ByteRange&) const = default;
    };

    explicit FoldedText(std::string_view text);

    bool empty() const { return units_.empty(); }

    // Non-overlapping matches of `needle` (itself folded), in text order, at
    // most `limit`. A match covers whole characters of the text, with the
    // combining marks that follow its last one.
    std::vector<ByteRange> matches(const FoldedText& needle, std::size_t limit) const;

private:
    std::size_t endOfMatch(std::size_t lastUnit) const;

    std::size_t textSize_ = 0;
    std::u16string units_;
    std::vector<std::size_t> origins_;  // byte offset of the character each unit came from
};

} // namespace tolm::session
