#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tolm::rendering::FrontMatter {

// A recognised block: its "title" value, if any, and the body, which is the
// exact rest of the input after the closing fence line (a view into the text
// given to `parse`, so the lines the block took can be counted in front of it).
struct Result {
    std::optional<std::string> title;
    std::string_view body;

    bool operator==(const Result&) const = default;
};

// A leading block of flat "key: value" lines, blank lines and comments
// between two "---" lines; nothing when the text starts with anything else or
// the block holds any other line (the whole text is then ordinary Markdown).
std::optional<Result> parse(std::string_view text);

} // namespace tolm::rendering::FrontMatter
