#pragma once

#include "SourceEditor/MarkdownSourceSpans.hpp"
#include "SourceEditor/UTF16Range.hpp"

#include <string_view>
#include <vector>

namespace tolm::editor {

// One complaint of the spell checker about the text.
struct TextCheckingResult {
    enum class Type { spelling, grammar };

    Type type = Type::spelling;
    // A negative location: the checker gave no place.
    UTF16Range range;

    bool operator==(const TextCheckingResult&) const = default;
};

// Code, identifiers and paths are not prose: drops spelling results inside
// code spans and code blocks and on identifier-like words. Every other
// result passes, in its order.
std::vector<TextCheckingResult> filterSpellingResults(std::u16string_view text,
                                                      const std::vector<MarkdownSourceSpans::Span>& spans,
                                                      const std::vector<TextCheckingResult>& results);

// "foo_bar", "v2", "iPhone", "NASA", "a.b" and a word touching "-", "_", "."
// or "/" are identifiers; "USA" and "Hello" are words.
bool isIdentifierLikeWord(UTF16Range range, std::u16string_view text);

} // namespace tolm::editor
