/*
 * Drops spelling results that fall on code or on words that look like identifiers. Code is
 * recognised by overlap with the code spans, identifiers by the characters of the word and by the
 * ones next to it. Words are examined by user-perceived character, so a letter with combining
 * accents counts once, and case tests fall back to string casing for such sequences. Results that
 * cannot be checked pass through untouched.
 */
#include "SourceEditor/SpellingFilter.hpp"

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>

namespace tolm::editor {
namespace {

using Kind = MarkdownSourceSpans::Kind;

// `first` is the leading code point; it stands for the whole character only when `singleScalar` is
// true.
struct Character {
    icu::UnicodeString text;
    UChar32 first = 0;
    bool singleScalar = false;
};

std::vector<Character> charactersOf(std::u16string_view word)
{
    std::vector<Character> characters;
    // Aliases the word without copying it; each Character below gets its own text and may outlive
    // the alias.
    const icu::UnicodeString text(false, word.data(), static_cast<int32_t>(word.size()));
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> breaks(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    // With no characters, isIdentifierLikeWord can still decide by the neighbours of the word.
    if (U_FAILURE(status)) {
        return characters;
    }
    breaks->setText(text);
    for (int32_t start = breaks->first(), end = breaks->next(); end != icu::BreakIterator::DONE;
         start = end, end = breaks->next()) {
        Character character{icu::UnicodeString(text, start, end - start), text.char32At(start), false};
        character.singleScalar = character.text.countChar32() == 1;
        characters.push_back(std::move(character));
    }
    return characters;
}

// A sequence of several code points has no case property of its own, so it counts as cased when
// either conversion alters it.
bool changesUnderCasing(const Character& character)
{
    icu::UnicodeString upper = character.text;
    icu::UnicodeString lower = character.text;
    upper.toUpper(icu::Locale::getRoot());
    lower.toLower(icu::Locale::getRoot());
    return upper != character.text || lower != character.text;
}

bool isCased(const Character& character)
{
    return character.singleScalar ? u_hasBinaryProperty(character.first, UCHAR_CASED) : changesUnderCasing(character);
}

bool isUppercase(const Character& character)
{
    if (character.singleScalar) {
        return u_hasBinaryProperty(character.first, UCHAR_UPPERCASE);
    }
    icu::UnicodeString upper = character.text;
    // Text without case also equals its own uppercase form, so the isCased test is needed to rule
    // it out.
    return upper.toUpper(icu::Locale::getRoot()) == character.text && isCased(character);
}

bool isLowercase(const Character& character)
{
    if (character.singleScalar) {
        return u_hasBinaryProperty(character.first, UCHAR_LOWERCASE);
    }
    icu::UnicodeString lower = character.text;
    return lower.toLower(icu::Locale::getRoot()) == character.text && isCased(character);
}

bool overlaps(UTF16Range a, UTF16Range b)
{
    // Ranges that only touch do not overlap: 3 to 5 and 5 to 8 fail the second comparison.
    return a.location < b.end() && b.location < a.end();
}

} // namespace

bool isIdentifierLikeWord(UTF16Range range, std::u16string_view text)
{
    const auto length = static_cast<std::int64_t>(text.size());
    // Must come before the substr below, which throws for a start past the end.
    if (range.location < 0 || range.length < 0 || range.end() > length) {
        return false;
    }
    const std::vector<Character> characters =
        charactersOf(text.substr(static_cast<std::size_t>(range.location), static_cast<std::size_t>(range.length)));
    // A separator must be a character on its own, while a number is recognised by its first code
    // point. "v2" is caught by its digit and "a.b" by its dot.
    const bool hasSeparatorOrNumber = std::any_of(characters.begin(), characters.end(), [](const Character& c) {
        return (c.text.length() == 1 && icu::UnicodeString(u"_/\\.:-").indexOf(c.text.charAt(0)) >= 0) ||
               u_getIntPropertyValue(c.first, UCHAR_NUMERIC_TYPE) != U_NT_NONE;
    });
    if (hasSeparatorOrNumber) {
        return true;
    }
    // The first character is left out of the uppercase test, so "Hello" passes as a word while the
    // P in "iPhone" marks an identifier. "USA" has no lowercase letter and goes on to the next
    // test.
    if (characters.size() > 1 && std::any_of(characters.begin() + 1, characters.end(), isUppercase) &&
        std::any_of(characters.begin(), characters.end(), isLowercase)) {
        return true;
    }
    // Four or more capitals count as an identifier: "NASA" has 4 and matches, "USA" has 3 and does
    // not.
    if (characters.size() > 3 && std::all_of(characters.begin(), characters.end(), isUppercase)) {
        return true;
    }
    constexpr std::u16string_view joiners = u"-_./";
    // Looks at the unit just before the word, so "main" in "src/main" is caught although the slash
    // lies outside its range. The location test keeps the index from falling below 0.
    if (range.location > 0 && joiners.find(text[static_cast<std::size_t>(range.location - 1)]) != joiners.npos) {
        return true;
    }
    return range.end() < length && joiners.find(text[static_cast<std::size_t>(range.end())]) != joiners.npos;
}

std::vector<TextCheckingResult> filterSpellingResults(std::u16string_view text,
                                                      const std::vector<MarkdownSourceSpans::Span>& spans,
                                                      const std::vector<TextCheckingResult>& results)
{
    std::vector<UTF16Range> code;
    // Collected once, before the loop, because each result is compared with all of these ranges.
    for (const auto& span : spans) {
        if (span.kind == Kind::of(Kind::Case::inlineCode) || span.kind == Kind::of(Kind::Case::code)) {
            code.push_back({span.location, span.length});
        }
    }
    const auto length = static_cast<std::int64_t>(text.size());
    std::vector<TextCheckingResult> kept;
    for (const auto& result : results) {
        // Grammar results and those with no place or a range past the text are not checkable and
        // are therefore kept.
        const bool checkable = result.type == TextCheckingResult::Type::spelling && result.range.location >= 0 &&
                               result.range.end() <= length;
        const bool dropped =
            checkable && (std::any_of(code.begin(), code.end(), [&](UTF16Range r) { return overlaps(r, result.range); }) ||
                          isIdentifierLikeWord(result.range, text));
        if (!dropped) {
            kept.push_back(result);
        }
    }
    return kept;
}

} // namespace tolm::editor
