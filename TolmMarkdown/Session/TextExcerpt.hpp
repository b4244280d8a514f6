#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tolm::session {

// One matching line of a text: its 1-based number and its text, shortened to
// 158 characters ending in "…" when longer than 160, and trimmed of spaces.
struct TextExcerpt {
    int line = 0;
    std::string excerpt;

    bool operator==(const TextExcerpt&) const = default;
};

// The first match of each line that holds one, at most `limit` lines. LF,
// CR LF and a lone CR each end a line.
std::vector<TextExcerpt> matchingLineExcerpts(std::string_view query, std::string_view text, int limit);

} // namespace tolm::session
