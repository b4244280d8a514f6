/*
 * Shows Markdown source in a GtkSourceView and colours it with text tags built from parsed spans.
 * Before each buffer edit, signal handlers update the text mirror and shift the stored runs and
 * blocks. The changed signal then restyles the touched blocks and schedules a whole-text pass on a
 * background thread. That pass is applied if its generation is still current; otherwise it is
 * dropped and another is scheduled. Spans, spelling results and find matches use UTF-16 offsets
 * while the buffer counts code points, so ranges are converted before they are tagged.
 */
#include "SourceEditor/Gtk/MarkdownSourceView.hpp"

#include "SourceEditor/MarkdownSourceSpans.hpp"
#include "SourceEditor/SpellChecker.hpp"
#include "SourceEditor/SpellingFilter.hpp"
#include "SourceEditor/UTF16Text.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <sstream>

namespace tolm::editor {
namespace {

// Spelling runs with the spans; past this size a whole-text check would hold
// back the colouring, so larger documents are not checked.
constexpr std::size_t kMaxSpellCheckedBytes = 64 * 1024;
// Points to pixels at the usual 96 dpi.
constexpr double kPixelsPerPoint = 96.0 / 72.0;
// A change is restyled at once only within blocks of this many characters;
// larger ones wait for the whole-text pass.
constexpr std::int64_t kMaxBlockRestyleCharacters = 8 * 1024;
// The whole-text pass starts once typing pauses this long. Parses take turns
// (the parser shares its extension tables across threads), so a pass that
// ran during typing would hold up the block restyling of the next key.
constexpr std::chrono::milliseconds kWholeTextDelay{250};
// A block restyle that found the parser busy tries again after about a frame.
constexpr std::chrono::milliseconds kBlockRetryDelay{16};

GdkRGBA rgbaOf(const std::string& colour, double alpha)
{
    GdkRGBA rgba{};
    gdk_rgba_parse(&rgba, colour.c_str());
    // Set after parsing, so the argument replaces any alpha the colour string carried.
    rgba.alpha = static_cast<float>(alpha);
    return rgba;
}

std::int64_t offsetOf(const GtkTextIter& iter)
{
    return gtk_text_iter_get_offset(&iter);
}

GtkTextIter iterAt(GtkTextBuffer* buffer, std::int64_t offset)
{
    GtkTextIter iter;
    gtk_text_buffer_get_iter_at_offset(buffer, &iter, static_cast<int>(offset));
    return iter;
}

// Covers line feed, vertical tab, form feed and carriage return as one range, then next line and
// the Unicode line and paragraph separators.
bool isNewline(char16_t unit)
{
    return (unit >= 0x0A && unit <= 0x0D) || unit == 0x85 || unit == 0x2028 || unit == 0x2029;
}

// UTF-16 ranges of `text` to code-point ranges, in one pass over ranges
// sorted by location.
std::vector<std::pair<std::int64_t, std::int64_t>> toCodePoints(std::u16string_view text,
                                                                const std::vector<UTF16Range>& ranges)
{
    std::vector<std::pair<std::int64_t, std::int64_t>> result;
    // Both counters live across ranges, which is what makes this a single pass: unit only moves
    // forward, and pairs holds the surrogate pairs passed so far. In "a😀b" the b is UTF-16 range 3
    // to 4; one pair lies before it, so it becomes code points 2 to 3.
    std::int64_t unit = 0;
    std::int64_t pairs = 0;
    const auto length = static_cast<std::int64_t>(text.size());
    const auto convert = [&](std::int64_t offset) {
        for (; unit < offset && unit < length; ++unit) {
            if (unit > 0 && isLowSurrogate(text[static_cast<std::size_t>(unit)]) &&
                isHighSurrogate(text[static_cast<std::size_t>(unit - 1)])) {
                ++pairs;
            }
        }
        return offset - pairs;
    };
    for (const UTF16Range& range : ranges) {
        // A range that overlaps the previous one, comes out of order or leaves the text yields
        // (-1, -1) instead of being dropped, so results keep the indices of the input. Code that
        // applies tags has to skip negative starts.
        if (range.location < unit || range.location < 0 || range.end() > length) {
            result.emplace_back(-1, -1);
            continue;
        }
        // The start has to be converted before the end, because convert() cannot go back.
        const std::int64_t start = convert(range.location);
        result.emplace_back(start, convert(range.end()));
    }
    return result;
}

} // namespace

// Input and results of one whole-text pass. The job has its own copy of the text and shares
// ownership of the checker, so run() works on its members and leaves the buffer to finishJob().
struct MarkdownSourceView::Job {
    // The value of generation_ when the text was taken; a different value at the end means the
    // results are out of date.
    std::uint64_t generation = 0;
    std::string text;
    std::shared_ptr<SpellChecker> spelling;
    std::vector<StyleRun> runs;
    // Starts at one because an empty text still has one line; "a\nb\n" gives 3.
    std::int64_t newlinePieces = 1;
    std::vector<std::pair<std::int64_t, std::int64_t>> blocks;
    std::vector<std::pair<std::int64_t, std::int64_t>> misspellings;

    void run()
    {
        const std::u16string utf16 = toUTF16(text);
        std::vector<std::pair<std::int64_t, std::int64_t>> unitBlocks;
        const auto spans = MarkdownSourceSpans::spans(text, utf16, &unitBlocks);
        runs = styleRuns(utf16, spans);
        convertToCodePoints(utf16, runs);
        std::vector<UTF16Range> blockRanges;
        for (const auto& [from, to] : unitBlocks) {
            // Blocks come as start and end, but UTF16Range takes a location and a length: 5 to 12
            // becomes {5, 7}.
            blockRanges.push_back({from, to - from});
        }
        blocks = toCodePoints(utf16, blockRanges);
        newlinePieces = 1 + std::count_if(utf16.begin(), utf16.end(), isNewline);
        // The limit is in UTF-8 bytes. Without a checker, or above the limit, misspellings stays
        // empty, and finishJob() then removes the marks of an earlier pass.
        if (spelling && text.size() <= kMaxSpellCheckedBytes) {
            const auto found = filterSpellingResults(
                utf16, spans, spelling->check(utf16, {0, static_cast<std::int64_t>(utf16.size())}));
            std::vector<UTF16Range> ranges;
            for (const auto& result : found) {
                ranges.push_back(result.range);
            }
            misspellings = toCodePoints(utf16, ranges);
        }
    }
};

// Sinking the floating reference gives column_ a full one on the scrolled window. The text view
// stays floating until it becomes the window's child, which then keeps it alive for the plain
// pointer view_.
MarkdownSourceView::MarkdownSourceView()
    : column_(GTK_WIDGET(g_object_ref_sink(gtk_scrolled_window_new()))),
      view_(GTK_SOURCE_VIEW(gtk_source_view_new())),
      css_(gtk_css_provider_new()),
      spelling_(SpellChecker::forUserLanguage())
{
    GtkTextBuffer* text = buffer();
    GtkSourceBuffer* source = GTK_SOURCE_BUFFER(text);
    // Our spans colour the text: no language, no scheme of GtkSourceView's.
    gtk_source_buffer_set_highlight_syntax(source, FALSE);
    gtk_source_buffer_set_style_scheme(source, nullptr);
    gtk_source_buffer_set_highlight_matching_brackets(source, FALSE);
    gtk_text_buffer_set_enable_undo(text, TRUE);

    GtkTextView* textView = GTK_TEXT_VIEW(view_);
    gtk_text_view_set_wrap_mode(textView, GTK_WRAP_WORD_CHAR);
    gtk_text_view_set_left_margin(textView, 18);
    gtk_text_view_set_right_margin(textView, 18);
    gtk_text_view_set_top_margin(textView, 36);
    gtk_text_view_set_bottom_margin(textView, 36);
    gtk_widget_set_name(GTK_WIDGET(view_), "source-editor");
    // The style sheet written in applyAppearance() selects by this class.
    gtk_widget_add_css_class(GTK_WIDGET(view_), "tolm-source");
    gtk_style_context_add_provider(gtk_widget_get_style_context(GTK_WIDGET(view_)), GTK_STYLE_PROVIDER(css_.get()),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);

    // Lines wrap to the width of the view, so there is no sideways scrolling.
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(column_.get()), GTK_POLICY_NEVER, GTK_POLICY_AUTOMATIC);
    gtk_scrolled_window_set_child(GTK_SCROLLED_WINDOW(column_.get()), GTK_WIDGET(view_));
    gtk_widget_set_hexpand(column_.get(), TRUE);
    gtk_widget_set_vexpand(column_.get(), TRUE);

    // These three tags are kept out of styleTags_, so removing the styles leaves their marks in
    // the text. The find colours depend on dark mode and are set in applyAppearance().
    findOther_ = gtk_text_buffer_create_tag(text, "find-match", nullptr);
    findCurrent_ = gtk_text_buffer_create_tag(text, "find-current", "underline", PANGO_UNDERLINE_SINGLE, nullptr);
    misspelled_ = gtk_text_buffer_create_tag(text, "misspelled", "underline", PANGO_UNDERLINE_ERROR, nullptr);

    using platform::ScopedSignalHandler;
    // The first two handlers run before the buffer's own, while the iterators still give offsets
    // in the old text; the mirror and the stored ranges are shifted by them. By the time changed
    // arrives, both the buffer and the mirror hold the new text.
    handlers_.push_back(ScopedSignalHandler::connect(text, "insert-text", G_CALLBACK(onInsertText), this));
    handlers_.push_back(ScopedSignalHandler::connect(text, "delete-range", G_CALLBACK(onDeleteRange), this));
    handlers_.push_back(ScopedSignalHandler::connect(text, "changed", G_CALLBACK(onChanged), this, G_CONNECT_AFTER));
    handlers_.push_back(ScopedSignalHandler::connect(view_, "paste-clipboard", G_CALLBACK(onPaste), this));
    handlers_.push_back(ScopedSignalHandler::connect(view_, "map", G_CALLBACK(onMap), this));

    // Find commands go to the session's find bar, not to a find of the view.
    GtkEventController* shortcuts = gtk_shortcut_controller_new();
    // In the capture phase the shortcuts see a key before the text view's own handling does.
    gtk_event_controller_set_propagation_phase(shortcuts, GTK_PHASE_CAPTURE);
    const std::pair<const char*, int> commands[] = {{"<Control>f", 1}, {"<Control>g", 2}, {"<Control><Shift>g", 3}};
    for (const auto& [accelerator, tag] : commands) {
        GtkShortcutAction* action = gtk_callback_action_new(
            [](GtkWidget*, GVariant* argument, gpointer self) -> gboolean {
                // One callback serves the three shortcuts; the argument set on each shortcut tells
                // them apart. Returning TRUE marks the key as handled.
                static_cast<MarkdownSourceView*>(self)->findCommand_.emit(g_variant_get_int32(argument));
                return TRUE;
            },
            this, nullptr);
        GtkShortcut* shortcut = gtk_shortcut_new(gtk_shortcut_trigger_parse_string(accelerator), action);
        gtk_shortcut_set_arguments(shortcut, g_variant_new_int32(tag));
        gtk_shortcut_controller_add_shortcut(GTK_SHORTCUT_CONTROLLER(shortcuts), shortcut);
    }
    gtk_widget_add_controller(GTK_WIDGET(view_), shortcuts);
    // Comes last because it sets properties of the find tags and loads the style provider. As
    // haveInputs_ is still false, everything is applied, even though the inputs are the defaults.
    applyAppearance(inputs_);
}

GtkTextBuffer* MarkdownSourceView::buffer() const
{
    return gtk_text_view_get_buffer(GTK_TEXT_VIEW(view_));
}

// Replaces the whole text without reporting it through textChanged_, and keeps the selection at
// the same character offsets as far as the new text reaches.
void MarkdownSourceView::setText(const std::string& text)
{
    GtkTextBuffer* textBuffer = buffer();
    GtkTextIter selectionStart;
    GtkTextIter selectionEnd;
    gtk_text_buffer_get_selection_bounds(textBuffer, &selectionStart, &selectionEnd);
    const std::int64_t location = offsetOf(selectionStart);
    const std::int64_t length = offsetOf(selectionEnd) - location;
    // While this is set, textChanged() drops the edited range, asks for a whole-text pass without
    // the typing delay and emits nothing to listeners.
    applying_ = true;
    // An irreversible action clears the undo history, so undo cannot bring back the text that was
    // shown before.
    gtk_text_buffer_begin_irreversible_action(textBuffer);
    gtk_text_buffer_set_text(textBuffer, text.data(), static_cast<int>(text.size()));
    gtk_text_buffer_end_irreversible_action(textBuffer);
    const std::int64_t newLength = gtk_text_buffer_get_char_count(textBuffer);
    // A selection from 10 to 15 becomes 10 to 12 in a text of 12 characters. If the text is now
    // shorter than the old start, the selection stays where the buffer put it.
    if (newLength >= location) {
        const GtkTextIter start = iterAt(textBuffer, location);
        const GtkTextIter end = iterAt(textBuffer, std::max<std::int64_t>(location, std::min(newLength, location + length)));
        gtk_text_buffer_select_range(textBuffer, &start, &end);
    }
    applying_ = false;
}

void MarkdownSourceView::update(const SourceViewInputs& inputs)
{
    // Has to be worked out before applyAppearance(), which overwrites inputs_.
    const bool findChanged = !haveInputs_ || !(inputs.find == inputs_.find);
    applyAppearance(inputs);
    if (findChanged) {
        highlightFindMatches(true);
    }
}

// Does only the work the new inputs call for: a change of line numbers touches the gutter, while a
// change of palette rewrites the style sheet and rebuilds the style tags. The first call counts
// both as changed.
void MarkdownSourceView::applyAppearance(const SourceViewInputs& inputs)
{
    const bool first = !haveInputs_;
    const SourcePalette palette = SourcePalette::make(inputs.dark, inputs.fontFamily, inputs.fontSize, inputs.lineSpacing);
    const bool paletteChanged = first || !(palette == palette_);
    const bool numbersChanged = first || inputs.showsLineNumbers != inputs_.showsLineNumbers;
    // Stored before updateGutter() runs, since that reads the line number setting from inputs_.
    inputs_ = inputs;
    haveInputs_ = true;
    if (numbersChanged) {
        gtk_source_view_set_show_line_numbers(view_, inputs.showsLineNumbers);
        updateGutter();
    }
    if (!paletteChanged) {
        return;
    }
    palette_ = palette;
    std::ostringstream css;
    // The gutter's font size uses the same formula as updateGutter(), which measures the digits
    // with it; change both together. Text of 16 pt gets numbers of 14 pt, and text of 12 pt gets
    // 11 pt.
    css << "textview.tolm-source { font-family: \"" << palette.fontFamily << "\"; font-size: " << palette.fontSize
        << "pt; }\n"
        << "textview.tolm-source text { background-color: " << palette.background << "; color: " << palette.primary
        << "; caret-color: " << palette.primary << "; }\n"
        << "textview.tolm-source gutter { background-color: " << palette.background << "; color: "
        << palette.secondary << "; border-right: 1px solid " << palette.border << "; }\n"
        << "textview.tolm-source gutter * { font-family: monospace; font-size: "
        << std::max(palette.fontSize - 2, 11.0) << "pt; }\n";
    gtk_css_provider_load_from_data(css_.get(), css.str().c_str(), -1);
    // Line height as a multiple of the font's: the extra goes below each line.
    const int extra = static_cast<int>(std::lround((palette.lineSpacing - 1) * palette.fontSize * 1.2 * kPixelsPerPoint));
    // With 12 pt text and a line spacing of 1.5 the extra is 0.5 * 12 * 1.2 * 96 / 72 = 9.6,
    // rounded to 10 pixels. A spacing below 1 would come out negative and is held at 0. Wrapped
    // rows get the same gap as whole lines. Heading tags read this value back in tagFor(), so it
    // is set before restyling.
    gtk_text_view_set_pixels_below_lines(GTK_TEXT_VIEW(view_), std::max(extra, 0));
    gtk_text_view_set_pixels_inside_wrap(GTK_TEXT_VIEW(view_), std::max(extra, 0));
    const GdkRGBA other = inputs.dark ? GdkRGBA{0.55F, 0.42F, 0.08F, 0.9F} : GdkRGBA{0.99F, 0.9F, 0.45F, 0.95F};
    const GdkRGBA current = inputs.dark ? GdkRGBA{0.95F, 0.62F, 0.16F, 1.0F} : GdkRGBA{0.94F, 0.58F, 0.12F, 1.0F};
    g_object_set(findOther_, "background-rgba", &other, nullptr);
    g_object_set(findCurrent_, "background-rgba", &current, "underline-rgba", &current, nullptr);
    updateGutter();
    restyleAll();
}

// Style tags carry the font and colours of the palette they were made with, so a new palette needs
// new tags. The record in shown_ is reset with them; otherwise the next comparison in applyRuns()
// would count on tags that are gone.
void MarkdownSourceView::restyleAll()
{
    clearStyleTags();
    shown_.reset(gtk_text_buffer_get_char_count(buffer()));
    scheduleRestyle(true);
}

void MarkdownSourceView::clearStyleTags()
{
    GtkTextTagTable* table = gtk_text_buffer_get_tag_table(buffer());
    for (const auto& entry : styleTags_) {
        // Taking a tag out of the table also takes it off the text and drops the table's
        // reference, so the pointers in styleTags_ must not be used after this loop.
        gtk_text_tag_table_remove(table, entry.second);
    }
    styleTags_.clear();
}

// Returns the one tag for this style, making it on first use. The buffer's tag table owns the tag;
// styleTags_ only remembers the pointer until clearStyleTags().
GtkTextTag* MarkdownSourceView::tagFor(const SourceStyle& style)
{
    if (const auto found = styleTags_.find(style); found != styleTags_.end()) {
        return found->second;
    }
    GtkTextTag* tag = gtk_text_buffer_create_tag(buffer(), nullptr, nullptr);
    const bool monospace = style.face == SourceStyle::Face::monospace;
    // The string arguments may be temporaries: they live until the call ends, and the tag keeps
    // its own copies.
    g_object_set(tag, "family", monospace ? "Monospace" : palette_.fontFamily.c_str(), "size-points",
                 palette_.fontSize + style.sizeStep, "weight",
                 style.face == SourceStyle::Face::bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL, "style",
                 style.face == SourceStyle::Face::italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL, "foreground",
                 palette_.colour(style.colour).c_str(), "strikethrough", style.strikethrough, nullptr);
    if (style.background != SourceStyle::Background::none) {
        const GdkRGBA background =
            rgbaOf(palette_.border, style.background == SourceStyle::Background::inlineCode ? 0.22 : 0.42);
        g_object_set(tag, "background-rgba", &background, nullptr);
    }
    if (style.paragraph == SourceStyle::Paragraph::codeBlock) {
        g_object_set(tag, "wrap-mode", GTK_WRAP_CHAR, nullptr);
    } else if (style.paragraph == SourceStyle::Paragraph::heading) {
        const HeadingSpacing spacing = headingSpacing(style.headingLevel, style.headingOpensBlock);
        // A tag's spacing replaces that of the view instead of adding to it, so the view's extra
        // is added back in. With 10 pixels of extra and 6 pt below the heading, the tag gets 10 +
        // 8 = 18 pixels.
        const int extra = gtk_text_view_get_pixels_below_lines(GTK_TEXT_VIEW(view_));
        g_object_set(tag, "wrap-mode", GTK_WRAP_WORD_CHAR, "pixels-above-lines",
                     static_cast<int>(std::lround(spacing.above * kPixelsPerPoint)), "pixels-below-lines",
                     extra + static_cast<int>(std::lround(spacing.below * kPixelsPerPoint)), nullptr);
    }
    // A new tag goes on top, over the find marks. Raising them again makes
    // GTK lay out the whole text anew, so that waits until matches are
    // marked; styles never set the underline of the spelling marks.
    findMarksOnTop_ = false;
    styleTags_.emplace(style, tag);
    return tag;
}

void MarkdownSourceView::updateGutter()
{
    // The width the numbers need: a sample of eights as long as the line
    // count, at least two, plus room on either side.
    // Every newline character counts, so a CR LF pair counts twice here.
    int digits = 0;
    // A count of 1234 gives four digits; a count of 7 gives one, which the sample widens to two.
    // Starting from at least 1 keeps a count of zero from giving no digits.
    for (std::int64_t n = std::max<std::int64_t>(lineCount_, 1); n > 0; n /= 10) {
        ++digits;
    }
    const std::string sample(static_cast<std::size_t>(std::max(2, digits)), '8');
    const platform::GObjectPtr<PangoLayout> layout(gtk_widget_create_pango_layout(GTK_WIDGET(view_), sample.c_str()));
    PangoFontDescription* font = pango_font_description_from_string("Monospace");
    pango_font_description_set_size(font, static_cast<int>(std::max(palette_.fontSize - 2, 11.0) * PANGO_SCALE));
    pango_layout_set_font_description(layout.get(), font);
    int width = 0;
    pango_layout_get_pixel_size(layout.get(), &width, nullptr);
    pango_font_description_free(font);
    gutterWidth_ = inputs_.showsLineNumbers ? width + 22 : 0;
    GtkSourceGutter* gutter = gtk_source_view_get_gutter(view_, GTK_TEXT_WINDOW_LEFT);
    // A request of -1 lifts the fixed width, so the gutter goes back to its natural size.
    gtk_widget_set_size_request(GTK_WIDGET(gutter), gutterWidth_ > 0 ? gutterWidth_ : -1, -1);
}

// Raising the generation is what makes a job already running out of date, so it has to come before
// the attempt to start a pass.
void MarkdownSourceView::scheduleRestyle(bool now)
{
    ++generation_;
    startWholeTextPass(now);
}

// Keeps to one job at a time. A call during a job does nothing, because finishJob() finds the
// newer generation and calls here again.
void MarkdownSourceView::startWholeTextPass(bool now)
{
    if (jobRunning_) {
        return;
    }
    // Cancelling the earlier timer makes each key push the pass back: keys at 0 and 200 ms lead to
    // a pass at 450 ms.
    wholeTextTimer_.cancel();
    if (now) {
        startJob(text());
        return;
    }
    // The text is read when the timer fires, not when it is set, so the job gets the newest one.
    wholeTextTimer_ = scheduler_.postAfter(kWholeTextDelay, [this] { startJob(text()); });
}

// Takes the generation together with the text, so an unchanged generation at the end means the
// job's offsets still fit the buffer.
void MarkdownSourceView::startJob(std::string text)
{
    auto job = std::make_unique<Job>();
    job->generation = generation_;
    job->text = std::move(text);
    job->spelling = spelling_;
    jobRunning_ = true;
    job_ = scheduler_.runInBackground(
        [job = std::move(job)]() mutable {
            job->run();
            return std::move(job);
        },
        [this](std::unique_ptr<Job> done) { finishJob(std::move(done)); });
}

void MarkdownSourceView::finishJob(std::unique_ptr<Job> job)
{
    // Cleared first, because startWholeTextPass() returns at once while it is set.
    jobRunning_ = false;
    // The job's offsets belong to an older text, so none of its results are used.
    if (job->generation != generation_) {
        // Typing went on meanwhile: its blocks now, the newest text later.
        restyleChangedBlocks();
        startWholeTextPass(false);
        return;
    }
    applyRuns(std::move(job->runs));
    blocks_ = std::move(job->blocks);
    styledGeneration_ = job->generation;
    if (job->newlinePieces != lineCount_) {
        lineCount_ = job->newlinePieces;
        updateGutter();
    }
    GtkTextBuffer* textBuffer = buffer();
    GtkTextIter start;
    GtkTextIter end;
    gtk_text_buffer_get_bounds(textBuffer, &start, &end);
    // Remembering whether anything was marked saves a sweep over the whole buffer when there is
    // nothing to remove.
    if (haveMisspellings_) {
        gtk_text_buffer_remove_tag(textBuffer, misspelled_, &start, &end);
    }
    haveMisspellings_ = !job->misspellings.empty();
    for (const auto& [from, to] : job->misspellings) {
        if (from >= 0) {
            const GtkTextIter a = iterAt(textBuffer, from);
            const GtkTextIter b = iterAt(textBuffer, to);
            gtk_text_buffer_apply_tag(textBuffer, misspelled_, &a, &b);
        }
    }
    restyled_.emit();
}

// Retags only the stretch where the new runs differ from those recorded in shown_. When nothing
// differs, the buffer is not touched.
void MarkdownSourceView::applyRuns(std::vector<StyleRun> runs)
{
    GtkTextBuffer* textBuffer = buffer();
    const auto difference = shown_.assign(std::move(runs), gtk_text_buffer_get_char_count(textBuffer));
    if (!difference) {
        return;
    }
    const GtkTextIter start = iterAt(textBuffer, difference->clearFrom);
    const GtkTextIter end = iterAt(textBuffer, difference->clearTo);
    // The stretch may hold several of the old styles, so each cached style tag is taken off. Find
    // and spelling marks are separate tags and stay.
    for (const auto& entry : styleTags_) {
        gtk_text_buffer_remove_tag(textBuffer, entry.second, &start, &end);
    }
    const std::vector<StyleRun>& shown = shown_.runs();
    for (std::size_t i = difference->first; i < difference->last; ++i) {
        // The default style needs no tag: the view's own font and colour already show it.
        if (shown[i].style == SourceStyle{}) {
            continue;
        }
        GtkTextTag* tag = tagFor(shown[i].style);
        const GtkTextIter a = iterAt(textBuffer, shown[i].start);
        const GtkTextIter b = iterAt(textBuffer, shown[i].end);
        gtk_text_buffer_apply_tag(textBuffer, tag, &a, &b);
    }
}

// Shifts the stored ranges for an insertion that is about to happen. Text inserted at either edge
// of a block joins it: three characters at 5 turn blocks 0 to 5 and 5 to 10 into 0 to 8 and 5 to
// 13, so both count as touched.
void MarkdownSourceView::insertedText(std::int64_t at, std::int64_t length)
{
    shown_.insert(at, length);
    for (auto& [start, end] : blocks_) {
        start += start > at ? length : 0;
        end += end >= at ? length : 0;
    }
    // The pending range is moved into the new offsets first, then widened to take in the
    // insertion. One character inserted at 2 turns a pending 4 to 6 into 5 to 7, and then into 2
    // to 7.
    if (edited_) {
        edited_->first += edited_->first > at ? length : 0;
        edited_->second += edited_->second >= at ? length : 0;
    }
    edited_ = {std::min(edited_ ? edited_->first : at, at), std::max(edited_ ? edited_->second : at, at + length)};
}

void MarkdownSourceView::deletedText(std::int64_t from, std::int64_t to)
{
    shown_.erase(from, to);
    // Positions inside the deleted stretch fall back to its start. Deleting 4 to 8 leaves 3 alone,
    // moves 6 to 4 and moves 10 to 6.
    const auto moved = [&](std::int64_t x) { return x < from ? x : (x < to ? from : x - (to - from)); };
    for (auto& [start, end] : blocks_) {
        start = moved(start);
        end = moved(end);
    }
    // A deletion leaves no text behind to restyle, so the empty range at its start stands for it.
    edited_ = edited_ ? std::pair{std::min(moved(edited_->first), from), std::max(moved(edited_->second), from)}
                      : std::pair{from, from};
}

// Restyles the surroundings of the pending edits without waiting for a whole-text pass, using the
// blocks of the last pass as shifted by the edits since. Where it gives up on size or a fence, the
// pending range is already cleared and the whole-text pass does the styling.
void MarkdownSourceView::restyleChangedBlocks()
{
    if (!edited_) {
        return;
    }
    const auto [editedFrom, editedTo] = *edited_;
    edited_.reset();
    // The blocks the change touched or stands beside, in whole lines.
    std::int64_t from = editedFrom;
    std::int64_t to = editedTo;
    for (const auto& [start, end] : blocks_) {
        // The margin of one character takes in a neighbour across a single newline. With a block
        // at 0 to 5, typing at 6 on the next line counts as touching it, since the new text may
        // continue that block. The test uses the edit itself, not the growing range, so blocks do
        // not pull each other in.
        if (end >= editedFrom - 1 && start <= editedTo + 1) {
            from = std::min(from, start);
            to = std::max(to, end);
        }
    }
    GtkTextBuffer* textBuffer = buffer();
    GtkTextIter start = iterAt(textBuffer, from);
    GtkTextIter end = iterAt(textBuffer, to);
    gtk_text_iter_set_line_offset(&start, 0);
    // From a line's end, GTK would move on to the end of the next line, hence the check.
    if (!gtk_text_iter_ends_line(&end)) {
        gtk_text_iter_forward_to_line_end(&end);
    }
    from = offsetOf(start);
    to = offsetOf(end);
    if (to - from > kMaxBlockRestyleCharacters) {
        return;
    }
    // Hidden characters are included, so that positions in the chunk match offsets in the buffer.
    char* chunk = gtk_text_buffer_get_text(textBuffer, &start, &end, TRUE);
    const std::string text(chunk);
    g_free(chunk);
    // A fence reaches past its block: only the whole text tells.
    if (text.find("```") != std::string::npos || text.find("~~~") != std::string::npos) {
        return;
    }
    const std::u16string utf16 = toUTF16(text);
    const auto spans = MarkdownSourceSpans::spansIfParserIdle(text, utf16);
    if (!spans) {
        // Another parse (a whole text, perhaps) holds the parser: try again
        // soon rather than hold up this key.
        edited_ = {editedFrom, editedTo};
        blockRetry_ = scheduler_.postAfter(kBlockRetryDelay, [this] { restyleChangedBlocks(); });
        return;
    }
    std::vector<StyleRun> runs = styleRuns(utf16, *spans);
    convertToCodePoints(utf16, runs);
    // The runs count from the start of the chunk: in a chunk that begins at 120, a run from 3 to 7
    // becomes 123 to 127.
    for (StyleRun& run : runs) {
        run.start += from;
        run.end += from;
    }
    replaceRuns(from, to, std::move(runs));
}

// Expects runs in buffer offsets. It updates shown_ along with the tags, because applyRuns() later
// decides from shown_ what still has to change.
void MarkdownSourceView::replaceRuns(std::int64_t from, std::int64_t to, std::vector<StyleRun> runs)
{
    shown_.replace(from, to, runs);
    GtkTextBuffer* textBuffer = buffer();
    const GtkTextIter start = iterAt(textBuffer, from);
    const GtkTextIter end = iterAt(textBuffer, to);
    for (const auto& entry : styleTags_) {
        gtk_text_buffer_remove_tag(textBuffer, entry.second, &start, &end);
    }
    for (const StyleRun& run : runs) {
        if (run.style == SourceStyle{}) {
            continue;
        }
        const GtkTextIter a = iterAt(textBuffer, run.start);
        const GtkTextIter b = iterAt(textBuffer, run.end);
        gtk_text_buffer_apply_tag(textBuffer, tagFor(run.style), &a, &b);
    }
}

SourceStyle MarkdownSourceView::styleAt(std::int64_t offset) const
{
    // Read from the buffer's tags, so a slip in following the edits shows.
    const GtkTextIter at = iterAt(buffer(), offset);
    GSList* tags = gtk_text_iter_get_tags(&at);
    std::vector<SourceStyle> found;
    for (GSList* item = tags; item != nullptr; item = item->next) {
        for (const auto& [style, tag] : styleTags_) {
            if (tag == item->data) {
                found.push_back(style);
            }
        }
    }
    // Only the list belongs to the caller; the tags in it do not.
    g_slist_free(tags);
    // Style tags are not meant to overlap, so two at one place are reported as a style with
    // heading level -1 instead of picking one of them.
    if (found.size() > 1) {
        SourceStyle clash;
        clash.headingLevel = -1;
        return clash;
    }
    return found.empty() ? SourceStyle{} : found.front();
}

// Takes off the old marks and sets new ones for the current query and text. An inactive find, a
// blank query or a missing matcher leaves the text unmarked.
void MarkdownSourceView::highlightFindMatches(bool reveal)
{
    GtkTextBuffer* textBuffer = buffer();
    GtkTextIter start;
    GtkTextIter end;
    if (haveFindMarks_) {
        gtk_text_buffer_get_bounds(textBuffer, &start, &end);
        gtk_text_buffer_remove_tag(textBuffer, findOther_, &start, &end);
        gtk_text_buffer_remove_tag(textBuffer, findCurrent_, &start, &end);
        haveFindMarks_ = false;
    }
    const SourceFindState& find = inputs_.find;
    const bool blank = std::all_of(find.query.begin(), find.query.end(),
                                   [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
    if (!find.active || blank || !findMatcher_) {
        return;
    }
    const std::string& current = text();
    const std::vector<UTF16Range> matches = findMatcher_(find.query, current);
    if (matches.empty()) {
        return;
    }
    const auto ranges = toCodePoints(toUTF16(current), matches);
    haveFindMarks_ = true;
    if (!findMarksOnTop_) {
        // The highest priority is the table's size less one. Raising the current match last puts
        // it above the other matches, which move down one place.
        const int top = gtk_text_tag_table_get_size(gtk_text_buffer_get_tag_table(textBuffer)) - 1;
        gtk_text_tag_set_priority(findOther_, top);
        gtk_text_tag_set_priority(findCurrent_, top);
        findMarksOnTop_ = true;
    }
    // An index outside the matches falls back to the first one.
    const std::size_t currentIndex =
        find.index >= 0 && static_cast<std::size_t>(find.index) < ranges.size() ? static_cast<std::size_t>(find.index) : 0;
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        if (ranges[i].first < 0) {
            continue;
        }
        const GtkTextIter a = iterAt(textBuffer, ranges[i].first);
        const GtkTextIter b = iterAt(textBuffer, ranges[i].second);
        gtk_text_buffer_apply_tag(textBuffer, i == currentIndex ? findCurrent_ : findOther_, &a, &b);
    }
    // The token is stored only once a scroll was asked for. A view that is not yet mapped
    // therefore keeps the request open, and onMap() tries again.
    if (reveal && find.token != scrolledFindToken_ && gtk_widget_get_mapped(GTK_WIDGET(view_)) &&
        ranges[currentIndex].first >= 0) {
        const GtkTextIter at = iterAt(textBuffer, ranges[currentIndex].first);
        // Scrolling to a mark takes effect after line heights are worked out, while scrolling to
        // an iterator relies on the heights known so far. The alignment of 0.2 puts the match a
        // fifth of the way down the view.
        GtkTextMark* mark = gtk_text_buffer_create_mark(textBuffer, nullptr, &at, TRUE);
        gtk_text_view_scroll_to_mark(GTK_TEXT_VIEW(view_), mark, 0.0, TRUE, 0.0, 0.2);
        gtk_text_buffer_delete_mark(textBuffer, mark);
        scrolledFindToken_ = find.token;
    }
}

// Reads the marks back from the buffer's tags, the current match first and then the others.
// Matches of the same tag that touch each other come out as one range.
std::vector<std::pair<std::int64_t, std::int64_t>> MarkdownSourceView::findMarks() const
{
    std::vector<std::pair<std::int64_t, std::int64_t>> marks;
    for (GtkTextTag* tag : {findCurrent_, findOther_}) {
        GtkTextIter iter;
        gtk_text_buffer_get_start_iter(buffer(), &iter);
        // Searching for a toggle moves off the current position first, so a mark at the very start
        // of the text has to be tested for separately.
        while (gtk_text_iter_starts_tag(&iter, tag) || gtk_text_iter_forward_to_tag_toggle(&iter, tag)) {
            const std::int64_t from = offsetOf(iter);
            gtk_text_iter_forward_to_tag_toggle(&iter, tag);
            marks.emplace_back(from, offsetOf(iter));
            if (gtk_text_iter_is_end(&iter)) {
                break;
            }
        }
    }
    return marks;
}

void MarkdownSourceView::onInsertText(GtkTextBuffer*, GtkTextIter* location, char* text, int length, gpointer self)
{
    auto* view = static_cast<MarkdownSourceView*>(self);
    view->mirror_.insert(offsetOf(*location), std::string_view(text, static_cast<std::size_t>(length)));
    // GTK gives the length in bytes, while the stored ranges count characters: "é" has length 2
    // here but shifts them by 1.
    view->insertedText(offsetOf(*location), g_utf8_strlen(text, length));
}

void MarkdownSourceView::onDeleteRange(GtkTextBuffer*, GtkTextIter* start, GtkTextIter* end, gpointer self)
{
    auto* view = static_cast<MarkdownSourceView*>(self);
    view->mirror_.erase(offsetOf(*start), offsetOf(*end));
    view->deletedText(offsetOf(*start), offsetOf(*end));
}

void MarkdownSourceView::onChanged(GtkTextBuffer*, gpointer self)
{
    static_cast<MarkdownSourceView*>(self)->textChanged();
}

// Runs after each buffer change, once the handlers for insertion and deletion have brought the
// mirror and the ranges up to date.
void MarkdownSourceView::textChanged()
{
    if (applying_) {
        // A loaded text is covered by the whole-text pass, so no block restyle is left pending.
        edited_.reset();
    } else if (!jobRunning_) {
        restyleChangedBlocks();
    }
    // A loaded text is styled whole at once; typing waits for a pause.
    scheduleRestyle(applying_);
    if (!applying_) {
        textChanged_.emit(text());
    }
    // The edit may have moved, added or removed matches, so they are marked anew, but without
    // scrolling the view away from the typing.
    highlightFindMatches(false);
}

void MarkdownSourceView::onPaste(GtkTextView* view, gpointer)
{
    // Pasted content always arrives as plain text.
    g_signal_stop_emission_by_name(view, "paste-clipboard");
    GdkClipboard* clipboard = gtk_widget_get_clipboard(GTK_WIDGET(view));
    // The read holds the buffer until it is done.
    auto held = platform::GObjectPtr<GtkTextBuffer>::retained(gtk_text_view_get_buffer(view));
    gdk_clipboard_read_text_async(
        clipboard, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            // Takes over the reference released to the read below and drops it when the callback
            // ends.
            const platform::GObjectPtr<GtkTextBuffer> target(static_cast<GtkTextBuffer*>(data));
            // A failed read, or a clipboard without text, gives null and leaves the buffer and
            // selection as they are.
            if (char* pasted = gdk_clipboard_read_text_finish(GDK_CLIPBOARD(source), result, nullptr)) {
                // One user action makes removing the selection and inserting the text a single
                // undo step. The text goes to where the caret is when the read finishes.
                gtk_text_buffer_begin_user_action(target.get());
                gtk_text_buffer_delete_selection(target.get(), TRUE, TRUE);
                gtk_text_buffer_insert_interactive_at_cursor(target.get(), pasted, -1, TRUE);
                gtk_text_buffer_end_user_action(target.get());
                g_free(pasted);
            }
        },
        held.release());
}

// Scrolls to a match that was set while the view was unmapped and could not be revealed then.
void MarkdownSourceView::onMap(GtkWidget*, gpointer self)
{
    static_cast<MarkdownSourceView*>(self)->highlightFindMatches(true);
}

} // namespace tolm::editor
