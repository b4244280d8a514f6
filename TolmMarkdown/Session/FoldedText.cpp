#include "Session/FoldedText.hpp"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <cstdint>

namespace tolm::session {

namespace {

void appendFolded(UChar32 c, std::size_t origin, std::u16string& units, std::vector<std::size_t>& origins,
                  const icu::Normalizer2& decomposition)
{
    if (c < 0x80) {
        units.push_back(static_cast<char16_t>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c));
        origins.push_back(origin);
        return;
    }
    icu::UnicodeString pieces;
    if (!decomposition.getDecomposition(c, pieces)) pieces.setTo(c);
    icu::UnicodeString kept;
    for (int32_t i = 0; i < pieces.length();) {
        const UChar32 piece = pieces.char32At(i);
        if (u_charType(piece) != U_NON_SPACING_MARK) kept.append(piece);
        i += U16_LENGTH(piece);
    }
    kept.foldCase();
    for (int32_t i = 0; i < kept.length(); ++i) {
        units.push_back(static_cast<char16_t>(kept.charAt(i)));
        origins.push_back(origin);
    }
}

// Knuth-Morris-Pratt failure table: linear time whatever the text, so a
// hostile pattern cannot make a search quadratic.
std::vector<std::size_t> prefixTable(std::u16string_view pattern)
{
    std::vector<std::size_t> table(pattern.size(), 0);
    std::size_t k = 0;
    for (std::size_t i = 1; i < pattern.size(); ++i) {
        while (k > 0 && pattern[i] != pattern[k]) k = table[k - 1];
        if (pattern[i] == pattern[k]) ++k;
        table[i] = k;
    }
    return table;
}

} // namespace

FoldedText::FoldedText(std::string_view text) : textSize_(text.size())
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* decomposition = icu::Normalizer2::getNFDInstance(status);
    units_.reserve(text.size());
    origins_.reserve(text.size());
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    int32_t offset = 0;
    while (offset < length) {
        const int32_t start = offset;
        UChar32 c = 0;
        U8_NEXT(bytes, offset, length, c);
        if (c < 0) c = 0xFFFD;  // a malformed byte matches nothing a query can hold
        appendFolded(c, static_cast<std::size_t>(start), units_, origins_, *decomposition);
    }
}

std::size_t FoldedText::endOfMatch(std::size_t lastUnit) const
{
    // The next unit from another character starts the text after the match;
    // characters between them were combining marks that folded away.
    for (std::size_t unit = lastUnit + 1; unit < origins_.size(); ++unit) {
        if (origins_[unit] != origins_[lastUnit]) return origins_[unit];
    }
    return textSize_;
}

std::vector<FoldedText::ByteRange> FoldedText::matches(const FoldedText& needle, std::size_t limit) const
{
    std::vector<ByteRange> found;
    const std::u16string_view pattern = needle.units_;
    if (pattern.empty() || limit == 0) return found;
    const std::vector<std::size_t> table = prefixTable(pattern);
    std::size_t matched = 0;
    for (std::size_t i = 0; i < units_.size(); ++i) {
        while (matched > 0 && units_[i] != pattern[matched]) matched = table[matched - 1];
        if (units_[i] == pattern[matched]) ++matched;
        if (matched < pattern.size()) continue;
        const ByteRange range{origins_[i + 1 - pattern.size()], endOfMatch(i)};
        found.push_back(range);
        if (found.size() == limit) break;
        // Matches never overlap, also where one character folded into
        // several units: go on from the first unit after the match.
        matched = 0;
        while (i + 1 < units_.size() && origins_[i + 1] < range.end) ++i;
    }
    return found;
}

} // namespace tolm::session
