#pragma once

#include "Session/FoldedText.hpp"
#include "SourceEditor/UTF16Range.hpp"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tolm::session {

using editor::UTF16Range;

// The most matches located in one text; bounds find, replace-all and the
// folder search on a text of repeated letters.
inline constexpr std::size_t kMaximumMatches = 5000;

// Matches of the query, trimmed of white space and line breaks, in the text,
// ignoring case and diacritics, as byte ranges of the text, at most 5000.
std::vector<FoldedText::ByteRange> matchByteRanges(std::string_view query, std::string_view text);

// The same matches as UTF-16 ranges of the text, ascending.
std::vector<UTF16Range> findMatchRanges(std::string_view query, std::string_view text);

// The text with each range (UTF-16, ascending, not overlapping) replaced by
// `replacement`. Ranges past the end are clamped to it.
std::string replacingRanges(const std::vector<UTF16Range>& ranges, std::string_view text,
                            std::string_view replacement);

} // namespace tolm::session
