#pragma once

#include "SourceEditor/MarkdownShortcut.hpp"
#include "SourceEditor/UTF16Range.hpp"

#include <string>
#include <string_view>

namespace tolm::editor {

struct FormattedText {
    std::string text;
    // A range of the new text.
    UTF16Range selection;

    bool operator==(const FormattedText&) const = default;
};

// Adds the command's Markdown syntax around the selection, or removes it when
// it is already there. Counting is by user-perceived character: a selection
// edge inside one is widened to the whole character. A selection outside the
// text gives the text back with an empty selection at its end.
FormattedText applyMarkdownFormatting(MarkdownShortcut shortcut, std::string_view text, UTF16Range selection);

struct TextReplacement {
    // Of the old text.
    UTF16Range range;
    std::string replacement;

    bool operator==(const TextReplacement&) const = default;
};

// The smallest single replacement that turns `before` into `after` (common
// prefix and suffix left out), widened so that it never splits a surrogate
// pair.
TextReplacement minimalTextReplacement(std::string_view before, std::string_view after);

} // namespace tolm::editor
