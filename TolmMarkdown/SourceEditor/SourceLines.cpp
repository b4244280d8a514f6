/*
 * Converts between UTF-16 offsets and 0-based line numbers by scanning the text from its start on
 * each call, so nothing is cached. Both directions treat a CR LF pair as one break. The UTF-8
 * overloads convert the whole text first, and their offsets still count UTF-16 units, not bytes.
 */
#include "SourceEditor/SourceLines.hpp"

#include "SourceEditor/UTF16Text.hpp"

#include <algorithm>

namespace tolm::editor {

int sourceLineIndex(std::int64_t offset, std::u16string_view text)
{
    const auto end = static_cast<std::size_t>(std::clamp<std::int64_t>(offset, 0, static_cast<std::int64_t>(text.size())));
    int line = 0;
    for (std::size_t i = 0; i < end; ++i) {
        if (text[i] == u'\n') {
            ++line;
        } else if (text[i] == u'\r') {
            // A pair counts once, at its LF, unless the LF lies at or past
            // the offset.
            if (i + 1 >= end || text[i + 1] != u'\n') {
                ++line;
            }
        }
    }
    return line;
}

int sourceLineIndex(std::int64_t offset, std::string_view text)
{
    return sourceLineIndex(offset, toUTF16(text));
}

std::optional<UTF16Range> sourceLineRange(int line, std::u16string_view text)
{
    if (line < 0) {
        return std::nullopt;
    }
    const std::size_t length = text.size();
    std::size_t start = 0;
    for (int current = 0;; ++current) {
        std::size_t end = start;
        while (end < length && text[end] != u'\r' && text[end] != u'\n') {
            ++end;
        }
        if (current == line) {
            return UTF16Range{static_cast<std::int64_t>(start), static_cast<std::int64_t>(end - start)};
        }
        if (end == length) {
            return std::nullopt;
        }
        start = end + ((text[end] == u'\r' && end + 1 < length && text[end + 1] == u'\n') ? 2 : 1);
    }
}

std::optional<UTF16Range> sourceLineRange(int line, std::string_view text)
{
    return sourceLineRange(line, toUTF16(text));
}

} // namespace tolm::editor
