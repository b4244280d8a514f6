#pragma once

#include "SourceEditor/UTF16Range.hpp"

#include <cstdint>
#include <optional>
#include <string_view>

// Source lines are 0-based; CR, LF and a CR LF pair each end one line.
namespace tolm::editor {

// The line holding a UTF-16 offset, clamped to the text.
int sourceLineIndex(std::int64_t offset, std::u16string_view text);
int sourceLineIndex(std::int64_t offset, std::string_view text);

// The line's range without its line break; a text that ends with a line
// break (or is empty) has one more, empty line at its end. Nothing for a
// line that does not exist.
std::optional<UTF16Range> sourceLineRange(int line, std::u16string_view text);
std::optional<UTF16Range> sourceLineRange(int line, std::string_view text);

} // namespace tolm::editor
