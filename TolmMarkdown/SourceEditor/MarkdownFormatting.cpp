/*
 * Toggles Markdown markers around a selection and finds the smallest replacement that turns one
 * text into another, both in UTF-16 offsets. applyMarkdownFormatting widens the selection to whole
 * characters, then hands it to one toggle function, which looks for existing markers to remove
 * before it adds new ones. Each toggle builds a complete new text and the selection that belongs
 * to it, leaving the input untouched. CharacterText supplies the character boundaries, so an
 * asterisk or bracket carrying a combining mark is not taken for a marker.
 */
#include "SourceEditor/MarkdownFormatting.hpp"

#include "SourceEditor/UTF16Text.hpp"

#include <unicode/brkiter.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>
#include <optional>

namespace tolm::editor {
namespace {

using Offset = std::int64_t;

bool isLineBreak(char16_t unit)
{
    return (unit >= 0x0A && unit <= 0x0D) || unit == 0x85 || unit == 0x2028 || unit == 0x2029;
}

// The text with user-perceived character boundaries. Positions are UTF-16
// offsets that stand on boundaries; every marker the commands add or look
// for is one ASCII character.
class CharacterText {
public:
    // The iterator reads view_, and view_ only points into text_ without copying it. The object
    // must therefore stay where it was built, with text_ unchanged, for as long as it is used.
    explicit CharacterText(std::u16string text) : text_(std::move(text))
    {
        UErrorCode status = U_ZERO_ERROR;
        breaks_.reset(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status)) {
            // Without an iterator the class still works, but steps by code points, so combining
            // marks count as characters of their own.
            breaks_.reset();
            return;
        }
        view_ = icu::UnicodeString(false, text_.data(), static_cast<int32_t>(text_.size()));
        breaks_->setText(view_);
    }

    const std::u16string& text() const { return text_; }
    Offset size() const { return static_cast<Offset>(text_.size()); }

    Offset next(Offset at) const
    {
        if (at >= size()) {
            return size();
        }
        if (!breaks_) {
            return codePointEnd(text_, at + 1);
        }
        // Gives the first boundary after the offset: for "e", U+0301, "x", next(0) is 2.
        return breaks_->following(static_cast<int32_t>(at));
    }

    Offset previous(Offset at) const
    {
        if (at <= 0) {
            return 0;
        }
        if (!breaks_) {
            return codePointStart(text_, at - 1);
        }
        return breaks_->preceding(static_cast<int32_t>(at));
    }

    // ICU moves an offset inside a surrogate pair to the pair's start before
    // looking for boundaries, so pairs are settled first.
    Offset roundDown(Offset at) const
    {
        at = codePointStart(text_, at);
        if (at <= 0 || at >= size() || !breaks_ || breaks_->isBoundary(static_cast<int32_t>(at))) {
            return at;
        }
        return previous(at);
    }

    // The counterpart of roundDown: in "e", U+0301, "x", offset 1 rounds down to 0 and up to 2.
    // Both ends of the text count as boundaries.
    Offset roundUp(Offset at) const
    {
        at = codePointEnd(text_, at);
        if (at <= 0 || at >= size() || !breaks_ || breaks_->isBoundary(static_cast<int32_t>(at))) {
            return at;
        }
        return next(at);
    }

    // Whether the character starting at `at` is exactly `c`.
    bool isAt(Offset at, char16_t c) const
    {
        // The last test rejects a marker that is only part of a character: "*" followed by U+0301
        // is two units long, so next(at) is at + 2.
        return at >= 0 && at < size() && text_[static_cast<std::size_t>(at)] == c && next(at) == at + 1;
    }

    // Whether the character ending at `at` is exactly `c`.
    bool isBefore(Offset at, char16_t c) const { return at > 0 && isAt(at - 1, c) && previous(at) == at - 1; }

    Offset countForward(Offset from, Offset limit, char16_t c) const
    {
        Offset count = 0;
        while (from < limit && isAt(from, c)) {
            // One unit is a full step, since isAt has just shown the character to be one unit
            // long.
            ++from;
            ++count;
        }
        return count;
    }

    Offset countBackward(Offset from, Offset limit, char16_t c) const
    {
        Offset count = 0;
        while (from > limit && isBefore(from, c)) {
            --from;
            ++count;
        }
        return count;
    }

    // Whether [from, to) holds at least `count` characters.
    bool hasCharacters(Offset from, Offset to, int count) const
    {
        for (int i = 0; i < count; ++i) {
            if (from >= to) {
                return false;
            }
            from = next(from);
        }
        // The last step can pass `to` if that offset lies inside a character; such a character
        // does not count.
        return from <= to;
    }

    std::u16string_view slice(Offset from, Offset to) const
    {
        return std::u16string_view(text_).substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
    }

    // Stops behind the nearest line break, or at 0 on the first line. An offset directly behind a
    // break is returned unchanged, and after CR LF the line starts behind the LF.
    Offset lineStart(Offset at) const
    {
        while (at > 0 && !isLineBreak(text_[static_cast<std::size_t>(at - 1)])) {
            --at;
        }
        return at;
    }

private:
    std::u16string text_;
    icu::UnicodeString view_;
    // The const methods move this iterator, so one object must not serve two threads at once. Each
    // query passes an absolute offset, so none depends on where the last one left it.
    std::unique_ptr<icu::BreakIterator> breaks_;
};

// The selection is counted in the new text, not in the one the command started from.
struct Result {
    std::u16string text;
    Offset start = 0;
    Offset length = 0;
};

// Replaces [from, to) in a copy; equal offsets insert, an empty insertion deletes. Offsets must be
// ordered and lie within the text.
std::u16string spliced(std::u16string_view text, Offset from, Offset to, std::u16string_view insertion)
{
    std::u16string result;
    result.reserve(text.size() + insertion.size());
    result.append(text.substr(0, static_cast<std::size_t>(from)));
    result.append(insertion);
    result.append(text.substr(static_cast<std::size_t>(to)));
    return result;
}

// Decides whether a run of asterisks contains the marker: 1 is italic, 2 is bold, 3 is both. A run
// of 2 must not count as italic, or the italic command would take bold apart.
bool qualifies(Offset run, int markerLength)
{
    return markerLength == 2 ? run >= 2 : run % 2 == 1;
}

// Tries markers inside the selection, then outside, and adds them if neither is found. With bold,
// "ab" becomes "**ab**" with "ab" still selected at 2, so a second call finds the outer markers
// and restores "ab". An empty selection gets "****" with the caret in the middle, and a second
// call removes that too. The check for 2 * markerLength characters keeps the same asterisks from
// serving as opening and closing marker: a selected "***" is too short for bold.
Result toggleAsterisks(const CharacterText& text, Offset start, Offset end, int markerLength)
{
    const std::u16string_view marker = markerLength == 2 ? u"**" : u"*";
    const std::u16string& units = text.text();
    // Markers just inside the selection.
    if (text.hasCharacters(start, end, 2 * markerLength) && qualifies(text.countForward(start, end, u'*'), markerLength) &&
        qualifies(text.countBackward(end, start, u'*'), markerLength)) {
        std::u16string inner(text.slice(start + markerLength, end - markerLength));
        std::u16string result = spliced(units, start, end, inner);
        return {std::move(result), start, static_cast<Offset>(inner.size())};
    }
    // Markers just outside it.
    if (qualifies(text.countBackward(start, 0, u'*'), markerLength) &&
        qualifies(text.countForward(end, text.size(), u'*'), markerLength)) {
        // The closing marker goes first, so that the offsets at the start still hold for the
        // second splice.
        std::u16string result = spliced(units, end, end + markerLength, u"");
        result = spliced(result, start - markerLength, start, u"");
        return {std::move(result), start - markerLength, end - start};
    }
    std::u16string result = spliced(units, end, end, marker);
    result = spliced(result, start, start, marker);
    return {std::move(result), start + markerLength, end - start};
}

// The link text of a selection that is a whole inline link "[text](dest)".
std::optional<std::u16string_view> parseInlineLink(const CharacterText& text, Offset start, Offset end)
{
    if (start >= end || !text.isAt(start, u'[') || !text.isBefore(end, u')')) {
        return std::nullopt;
    }
    // "[" and ")" are different characters, so the selection has at least two and this slice
    // cannot run backwards.
    const std::u16string_view inner = text.slice(start + 1, end - 1);
    const std::size_t separator = inner.find(u"](");
    if (separator == std::u16string_view::npos) {
        return std::nullopt;
    }
    const std::u16string_view label = inner.substr(0, separator);
    const std::u16string_view destination = inner.substr(separator + 2);
    // Refusing these characters keeps two links from passing as one: in "[a](b) [c](d)" the
    // destination would be "b) [c](d", which contains ")".
    if (label.find_first_of(u"[]") != std::u16string_view::npos ||
        std::any_of(destination.begin(), destination.end(), [](char16_t c) { return c == u')' || isLineBreak(c); })) {
        return std::nullopt;
    }
    // A view into the text object's own units, valid only while that object lives. It may be
    // empty, as for "[](x)".
    return label;
}

// Handles a selection of the whole link, its text or its destination, and otherwise makes a new
// link. In "[ab](url)", selecting 0 to 9, 1 to 3 or 5 to 8 gives "ab" each time, selected at 0.
Result toggleLink(const CharacterText& text, Offset start, Offset end)
{
    const std::u16string& units = text.text();
    if (const auto label = parseInlineLink(text, start, end)) {
        return {spliced(units, start, end, *label), start, static_cast<Offset>(label->size())};
    }
    // The link text is selected.
    if (text.isBefore(start, u'[') && text.slice(end, std::min(end + 2, text.size())) == u"](" && end + 2 < text.size()) {
        // The first ")" ends the destination; if there is none, or a line break comes before it,
        // this is not treated as a link.
        const std::size_t close = units.find(u')', static_cast<std::size_t>(end + 2));
        if (close != std::u16string::npos) {
            const std::u16string_view destination = text.slice(end + 2, static_cast<Offset>(close));
            if (std::none_of(destination.begin(), destination.end(), isLineBreak)) {
                std::u16string result = spliced(units, end, static_cast<Offset>(close) + 1, u"");
                result = spliced(result, start - 1, start, u"");
                return {std::move(result), start - 1, end - start};
            }
        }
    }
    // The destination is selected.
    if (text.isAt(end, u')') && start >= 2 && text.slice(start - 2, start) == u"](") {
        const Offset labelEnd = start - 2;
        // The search for "[" stays on the label's line, and rfind takes the nearest one.
        const Offset lineStart = text.lineStart(labelEnd);
        const std::u16string_view before = text.slice(lineStart, labelEnd);
        const std::size_t open = before.rfind(u'[');
        if (open != std::u16string_view::npos) {
            const std::u16string_view label = before.substr(open + 1);
            if (label.find_first_of(u"[]") == std::u16string_view::npos) {
                const Offset openAt = lineStart + static_cast<Offset>(open);
                return {spliced(units, openAt, end + 1, label), openAt, static_cast<Offset>(label.size())};
            }
        }
    }
    std::u16string result = spliced(units, end, end, u"](url)");
    result = spliced(result, start, start, u"[");
    // Selects the placeholder so that typing replaces it: "ab" becomes "[ab](url)" with 5 to 8
    // selected. Calling the command again then meets the destination case and removes the link.
    return {std::move(result), end + 3, 3};
}

// Works on the line where the selection starts, even if it spans several. Only "- " at the very
// start of that line counts as a bullet.
Result toggleBullet(const CharacterText& text, Offset start, Offset end)
{
    const Offset lineStart = text.lineStart(start);
    if (text.isAt(lineStart, u'-') && text.isAt(lineStart + 1, u' ')) {
        const auto moved = [&](Offset boundary) {
            if (boundary <= lineStart) {
                return boundary;
            }
            // A boundary inside the marker falls back to the line start, a later one moves by the
            // two removed units. For "- ab" with 1 to 4 selected, the result is "ab" with 0 to 2
            // selected.
            return boundary < lineStart + 2 ? lineStart : boundary - 2;
        };
        const Offset newStart = moved(start);
        return {spliced(text.text(), lineStart, lineStart + 2, u""), newStart, std::max<Offset>(0, moved(end) - newStart)};
    }
    return {spliced(text.text(), lineStart, lineStart, u"- "), start + 2, end - start};
}

} // namespace

FormattedText applyMarkdownFormatting(MarkdownShortcut shortcut, std::string_view text, UTF16Range selection)
{
    const CharacterText characters(toUTF16(text));
    if (selection.location < 0 || selection.length < 0 || selection.end() > characters.size()) {
        // A selection that does not fit leaves the text as it is and puts the caret at its end.
        return {std::string(text), {characters.size(), 0}};
    }
    const Offset start = characters.roundDown(selection.location);
    // Rounding outwards means that even an empty selection inside a character grows to cover that
    // character.
    const Offset end = std::max(start, characters.roundUp(selection.end()));
    Result result;
    switch (shortcut) {
    case MarkdownShortcut::bold:
        result = toggleAsterisks(characters, start, end, 2);
        break;
    case MarkdownShortcut::italic:
        result = toggleAsterisks(characters, start, end, 1);
        break;
    case MarkdownShortcut::link:
        result = toggleLink(characters, start, end);
        break;
    case MarkdownShortcut::list:
        result = toggleBullet(characters, start, end);
        break;
    }
    return {toUTF8(result.text), {result.start, result.length}};
}

// Keeps the longest common start, then the longest common end of what remains. "abc" to "abXc"
// keeps 2 and 1 units and inserts "X" at 2. Equal texts give an empty replacement at the end.
TextReplacement minimalTextReplacement(std::string_view before, std::string_view after)
{
    const std::u16string old = toUTF16(before);
    const std::u16string updated = toUTF16(after);
    const std::size_t shorter = std::min(old.size(), updated.size());
    std::size_t prefix = 0;
    while (prefix < shorter && old[prefix] == updated[prefix]) {
        ++prefix;
    }
    // Never end the kept prefix between the halves of a pair.
    if (prefix > 0 && isHighSurrogate(old[prefix - 1])) {
        --prefix;
    }
    const std::size_t oldRest = old.size() - prefix;
    const std::size_t newRest = updated.size() - prefix;
    std::size_t suffix = 0;
    // Limited to what the prefix left over, so no unit is kept twice: "aa" to "aaa" has a prefix
    // of 2, no suffix, and inserts one "a" at 2.
    while (suffix < oldRest && suffix < newRest && old[old.size() - 1 - suffix] == updated[updated.size() - 1 - suffix]) {
        ++suffix;
    }
    // The same at the other end: a kept suffix must not begin with the second half of a pair whose
    // first half is replaced.
    if (suffix > 0 && isLowSurrogate(old[old.size() - suffix])) {
        --suffix;
    }
    const std::u16string_view replacement =
        std::u16string_view(updated).substr(prefix, newRest - suffix);
    return {{static_cast<Offset>(prefix), static_cast<Offset>(oldRest - suffix)}, toUTF8(replacement)};
}

} // namespace tolm::editor
