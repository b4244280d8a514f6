/*
 * Turns overlapping Markdown spans into flat, ordered style runs. Each usable span becomes a
 * setting that fills in only some attributes, and heading lines are appended as further settings
 * for paragraph spacing. A sweep over the start and end points keeps the set of settings in force
 * and resolves one style for each stretch between two points. The place of a setting in the list
 * is its priority, so the order in which settings are added matters. A separate step rewrites the
 * finished runs to code-point offsets.
 */
#include "SourceEditor/SourceStyleRuns.hpp"

#include "SourceEditor/UTF16Text.hpp"

#include <algorithm>
#include <optional>
#include <set>
#include <tuple>

namespace tolm::editor {
namespace {

using Case = MarkdownSourceSpans::Kind::Case;
using MarkdownSourceSpans::Span;

// What one span or heading line sets; unset parts come from spans before it.
struct Setting {
    // The range is half-open: `end` is the first unit no longer covered.
    std::int64_t start = 0;
    std::int64_t end = 0;
    // Face and size step are set together, so a mark listed after its heading also drops the
    // heading's extra size.
    std::optional<std::pair<SourceStyle::Face, int>> font;
    std::optional<SourceStyle::Colour> colour;
    std::optional<bool> strikethrough;
    std::optional<SourceStyle::Background> background;
    std::optional<SourceStyle> paragraph;
};

// The heading span that holds `span`, found among the headings, which never
// overlap one another.
int enclosingHeadingStep(const std::vector<const Span*>& headings, const Span& span)
{
    // Finds the last heading that starts at or before the span. With headings at 0 and 20, a span
    // over 12 to 15 gets the one at 0, which counts only if it reaches 15 or beyond.
    auto after = std::upper_bound(headings.begin(), headings.end(), span.location,
                                  [](std::int64_t location, const Span* heading) { return location < heading->location; });
    if (after == headings.begin()) {
        return 0;
    }
    const Span* heading = *(after - 1);
    return heading->end() >= span.end() ? headingSizeStep(heading->kind.headingLevel) : 0;
}

Setting settingOf(const Span& span, int headingStep)
{
    using S = SourceStyle;
    Setting setting{span.location, span.end(), {}, {}, {}, {}, {}};
    switch (span.kind.kind) {
    case Case::heading:
        setting.font = {S::Face::bold, headingSizeStep(span.kind.headingLevel)};
        setting.colour = S::Colour::primary;
        break;
    case Case::mark:
        setting.font = {S::Face::base, 0};
        setting.colour = S::Colour::secondary;
        break;
    case Case::strong:
        setting.font = {S::Face::bold, headingStep};
        setting.colour = S::Colour::primary;
        break;
    case Case::emphasis:
        setting.font = {S::Face::italic, headingStep};
        setting.colour = S::Colour::primary;
        break;
    case Case::strikethrough:
        // Sets no font, so struck text inside a heading keeps the heading's face and size.
        setting.colour = S::Colour::secondary;
        setting.strikethrough = true;
        break;
    case Case::inlineCode:
        setting.font = {S::Face::monospace, 0};
        setting.colour = S::Colour::primary;
        setting.background = S::Background::inlineCode;
        break;
    case Case::code: {
        setting.font = {S::Face::monospace, 0};
        setting.colour = S::Colour::primary;
        setting.background = S::Background::codeBlock;
        SourceStyle paragraph;
        paragraph.paragraph = S::Paragraph::codeBlock;
        setting.paragraph = paragraph;
        break;
    }
    case Case::link:
        setting.colour = S::Colour::accent;
        break;
    }
    return setting;
}

bool isBlank(std::u16string_view line)
{
    return std::all_of(line.begin(), line.end(), [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; });
}

// Each heading's line, with the line break, gets the heading's spacing.
void addHeadingLines(std::u16string_view text, const std::vector<Span>& spans, std::vector<Setting>& settings)
{
    const auto starts = MarkdownSourceSpans::lineStarts(text);
    const auto lineOf = [&](std::int64_t offset) {
        return static_cast<std::size_t>(std::upper_bound(starts.begin(), starts.end(), offset) - starts.begin() - 1);
    };
    const auto length = static_cast<std::int64_t>(text.size());
    const auto lineEnd = [&](std::size_t line) { return line + 1 < starts.size() ? starts[line + 1] : length; };
    for (const Span& span : spans) {
        // The list here is the unfiltered one, so the start is checked again before it is used to
        // find a line. Only the line where the heading starts gets the spacing.
        if (span.kind.kind != Case::heading || span.location < 0 || span.location >= length) {
            continue;
        }
        const std::size_t line = lineOf(span.location);
        const std::int64_t start = starts[line];
        const std::int64_t end = lineEnd(line);
        if (end <= start) {
            continue;
        }
        const bool opensBlock =
            line == 0 || isBlank(text.substr(static_cast<std::size_t>(starts[line - 1]),
                                             static_cast<std::size_t>(start - starts[line - 1])));
        SourceStyle paragraph;
        paragraph.paragraph = SourceStyle::Paragraph::heading;
        paragraph.headingLevel = span.kind.headingLevel;
        paragraph.headingOpensBlock = opensBlock;
        settings.push_back({start, end, {}, {}, {}, {}, paragraph});
    }
}

// Walks the active settings from the highest index down and takes each attribute from the first
// one that has it. For a heading followed in the list by a link, the colour comes from the link
// and the bold face from the heading. Attributes that nobody sets keep the base style.
SourceStyle resolve(const std::vector<Setting>& settings, const std::set<std::size_t>& active)
{
    SourceStyle style;
    bool font = false;
    bool colour = false;
    bool strikethrough = false;
    bool background = false;
    bool paragraph = false;
    for (auto it = active.rbegin(); it != active.rend(); ++it) {
        const Setting& setting = settings[*it];
        if (!font && setting.font) {
            std::tie(style.face, style.sizeStep) = *setting.font;
            font = true;
        }
        if (!colour && setting.colour) {
            style.colour = *setting.colour;
            colour = true;
        }
        if (!strikethrough && setting.strikethrough) {
            style.strikethrough = *setting.strikethrough;
            strikethrough = true;
        }
        if (!background && setting.background) {
            style.background = *setting.background;
            background = true;
        }
        if (!paragraph && setting.paragraph) {
            style.paragraph = setting.paragraph->paragraph;
            style.headingLevel = setting.paragraph->headingLevel;
            style.headingOpensBlock = setting.paragraph->headingOpensBlock;
            paragraph = true;
        }
        if (font && colour && strikethrough && background && paragraph) {
            break;
        }
    }
    return style;
}

} // namespace

std::vector<StyleRun> styleRuns(std::u16string_view text, const std::vector<Span>& spans)
{
    const auto length = static_cast<std::int64_t>(text.size());
    std::vector<const Span*> headings;
    for (const Span& span : spans) {
        if (span.kind.kind == Case::heading) {
            headings.push_back(&span);
        }
    }
    // The binary search in enclosingHeadingStep needs the headings in order of location. The
    // pointers refer to the caller's list, which stays unchanged here.
    std::sort(headings.begin(), headings.end(), [](const Span* a, const Span* b) { return a->location < b->location; });

    std::vector<Setting> settings;
    settings.reserve(spans.size());
    for (const Span& span : spans) {
        // Spans that are empty or reach outside the text are left out. An empty one would start
        // and end at the same point, and if its end were handled first it would stay active to the
        // end of the text.
        if (span.length > 0 && span.location >= 0 && span.end() <= length) {
            settings.push_back(settingOf(span, enclosingHeadingStep(headings, span)));
        }
    }
    // Must follow the spans: the higher indices let heading spacing win over a code block's
    // paragraph style.
    addHeadingLines(text, spans, settings);

    // Sweep the boundaries; the active settings are kept in list order.
    struct Event {
        std::int64_t at;
        bool starts;
        std::size_t index;
    };
    std::vector<Event> events;
    events.reserve(settings.size() * 2);
    for (std::size_t i = 0; i < settings.size(); ++i) {
        events.push_back({settings[i].start, true, i});
        events.push_back({settings[i].end, false, i});
    }
    // The order of events at one point does not matter, because a setting never starts and ends at
    // the same place and the set orders itself by index.
    std::sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.at < b.at; });

    std::vector<StyleRun> runs;
    const auto emit = [&](std::int64_t start, std::int64_t end, const SourceStyle& style) {
        if (end <= start) {
            return;
        }
        // Joins equal neighbours, which keeps the promise that adjacent runs differ in style.
        if (!runs.empty() && runs.back().style == style && runs.back().end == start) {
            runs.back().end = end;
        } else {
            runs.push_back({start, end, style});
        }
    };
    std::set<std::size_t> active;
    std::int64_t position = 0;
    for (std::size_t i = 0; i < events.size();) {
        const std::int64_t at = events[i].at;
        // Closes the stretch before this point, so it must use the active set as it was before the
        // events here change it. With strong over 2 to 7, then marks over 2 to 4 and 5 to 7, the
        // runs are base to 2, mark to 4, bold to 5, mark to 7 and base after that.
        emit(position, at, resolve(settings, active));
        for (; i < events.size() && events[i].at == at; ++i) {
            if (events[i].starts) {
                active.insert(events[i].index);
            } else {
                active.erase(events[i].index);
            }
        }
        position = at;
    }
    // By now each setting has ended, so the rest of the text has the base style. A text without
    // settings gets its single run here, and an empty text gets none.
    emit(position, length, SourceStyle{});
    return runs;
}

// Subtracts from each offset the number of surrogate pairs before it. For an "a", a character
// stored as a pair and a "b", UTF-16 offset 3 becomes 2 and offset 4 becomes 3.
void convertToCodePoints(std::u16string_view text, std::vector<StyleRun>& runs)
{
    std::int64_t units = 0;
    std::int64_t pairs = 0;
    const auto length = static_cast<std::int64_t>(text.size());
    const auto convert = [&](std::int64_t offset) {
        // The two counters carry on from one call to the next, so the whole conversion reads the
        // text once. This works only while the offsets never go down, as in the ordered runs from
        // styleRuns.
        for (; units < offset && units < length; ++units) {
            if (isLowSurrogate(text[static_cast<std::size_t>(units)]) && units > 0 &&
                isHighSurrogate(text[static_cast<std::size_t>(units - 1)])) {
                ++pairs;
            }
        }
        return offset - pairs;
    };
    for (StyleRun& run : runs) {
        run.start = convert(run.start);
        run.end = convert(run.end);
    }
}

} // namespace tolm::editor
