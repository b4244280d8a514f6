#pragma once

#include "SourceEditor/MarkdownSourceSpans.hpp"
#include "SourceEditor/SourceStyle.hpp"

#include <cstdint>
#include <string_view>
#include <vector>

namespace tolm::editor {

struct StyleRun {
    std::int64_t start = 0;
    std::int64_t end = 0;
    SourceStyle style;

    bool operator==(const StyleRun&) const = default;
};

// The spans turned into runs that cover the text from 0 to its end without
// gaps, neighbours always differing in style. Where spans overlap, each
// attribute comes from the last span in the list that sets it, so the inner
// construct wins; heading lines then take their paragraph spacing. Offsets
// are those of the spans (UTF-16 units).
std::vector<StyleRun> styleRuns(std::u16string_view text, const std::vector<MarkdownSourceSpans::Span>& spans);

// The runs with UTF-16 offsets turned into code-point offsets, as GTK counts.
void convertToCodePoints(std::u16string_view text, std::vector<StyleRun>& runs);

} // namespace tolm::editor
