#pragma once

#include "SourceEditor/UTF16Range.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Stepping through the find bar's matches and replacing them in the editing
// text. Matches follow findMatchRanges: the trimmed query, without regard to
// case or diacritics, never overlapping, at most 5000.
namespace tolm::session::FindReplacement {

// The match after stepping `step` from `current` among `count`, wrapping at
// either end; a current index out of range starts from the first. None when
// there is no match.
std::optional<int> wrappedFindIndex(int current, int step, int count);

struct CurrentMatch {
    std::string text;             // the text with the match replaced
    editor::UTF16Range replaced;  // the match, in the text before
    int nextIndex = 0;            // the match to show next, in the new text
};

// Replaces match number `index`. The next match is the first one after the
// inserted replacement (so a replacement that holds the query is not matched
// into), else the first before it, else 0. None when there is no such match.
std::optional<CurrentMatch> replaceMatch(std::string_view query, std::string_view text, int index,
                                         std::string_view replacement);

struct AllMatches {
    std::string text;
    std::size_t count = 0;
};

// Replaces every match (at most the first 5000). None for a blank query.
std::optional<AllMatches> replaceAll(std::string_view query, std::string_view text, std::string_view replacement);

// The caption under the find bar after Replace All: "3 replaced".
std::string replacedCaption(std::size_t count);

} // namespace tolm::session::FindReplacement
