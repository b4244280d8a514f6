/*
 * Follows spelling results from both ends: the checker finds misspelled words in a range of text,
 * and the filter drops those that sit in code or look like identifiers. The filter tests use
 * hand-made results and need no dictionary; the checker test needs an installed one. Ranges are in
 * UTF-16 units throughout.
 */
#include "SourceEditor/MarkdownSourceSpans.hpp"
#include "SourceEditor/SpellChecker.hpp"
#include "SourceEditor/SpellingFilter.hpp"
#include "SourceEditor/UTF16Text.hpp"

#include <gtest/gtest.h>

namespace tolm::editor {
namespace {

// Gives the first occurrence, so a word that also appears earlier in the text would yield the
// wrong place.
UTF16Range rangeOf(std::u16string_view text, std::u16string_view word)
{
    return {static_cast<std::int64_t>(text.find(word)), static_cast<std::int64_t>(word.size())};
}

TEST(SpellingFilter, IdentifierRule)
{
    // The characters touching the word count as well as its own: "wrod" is an identifier before a
    // full stop, a hyphen or after a slash, but not before a comma or a space. Three capitals pass
    // as a plain word, four do not.
    struct {
        std::u16string text;
        std::u16string word;
        bool identifier;
    } const cases[] = {
        {u"foo_bar", u"foo_bar", true}, {u"v2", u"v2", true},       {u"iPhone", u"iPhone", true},
        {u"NASA", u"NASA", true},       {u"USA", u"USA", false},    {u"Hello", u"Hello", false},
        {u"a.b", u"a.b", true},         {u"x½", u"x½", true},      {u"wrod.", u"wrod", true},
        {u"/wrod", u"wrod", true},      {u"wrod-x", u"wrod", true}, {u"_wrod", u"wrod", true},
        {u"wrod, x", u"wrod", false},   {u"wrod x", u"wrod", false}, {u"ÉCOLE", u"ÉCOLE", true},
        // A capital built from a letter and a combining accent still counts.
        {u"E\u0301COLE", u"E\u0301COLE", true}, {u"e\u0301Cole", u"e\u0301Cole", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isIdentifierLikeWord(rangeOf(c.text, c.word), c.text), c.identifier) << toUTF8(c.text);
    }
}

TEST(SpellingFilter, DropsSpellingInCodeAndIdentifiersOnly)
{
    const std::string source = "Teh `teh` [teh](x) wrod.\n\n```\nteh\n```\n";
    const std::u16string text = toUTF16(source);
    const auto spans = MarkdownSourceSpans::spans(source);
    using Type = TextCheckingResult::Type;
    // The source is ASCII, so these offsets can be counted in bytes. It has 38 units, so the last
    // range, 36 to 45, starts inside the text but ends beyond it.
    const std::vector<TextCheckingResult> results{
        {Type::spelling, {0, 3}},   // prose: kept
        {Type::spelling, {5, 3}},   // inline code: dropped
        {Type::spelling, {11, 3}},  // link text: kept
        {Type::spelling, {19, 4}},  // before a full stop: dropped
        {Type::spelling, {30, 3}},  // code block: dropped
        {Type::grammar, {5, 3}},    // grammar: always kept
        {Type::spelling, {-1, 3}},  // no place: kept
        {Type::spelling, {36, 9}},  // past the end: kept
    };
    const auto kept = filterSpellingResults(text, spans, results);
    EXPECT_EQ(kept, (std::vector<TextCheckingResult>{results[0], results[2], results[5], results[6], results[7]}));
}

TEST(SpellChecker, FindsMisspelledWordsByWordBoundaries)
{
    const auto checker = SpellChecker::forLanguage("en_US");
    if (!checker) {
        // Dictionaries belong to the machine, so a missing one skips the test instead of failing
        // it.
        GTEST_SKIP() << "no en_US dictionary for enchant";
    }
    const std::u16string text = u"The quikc brown fox, 42 times; teh end.";
    const auto results = checker->check(text, {0, static_cast<std::int64_t>(text.size())});
    std::vector<std::u16string> words;
    for (const auto& result : results) {
        words.push_back(text.substr(static_cast<std::size_t>(result.range.location),
                                    static_cast<std::size_t>(result.range.length)));
    }
    EXPECT_EQ(words, (std::vector<std::u16string>{u"quikc", u"teh"}));
    // Only words wholly inside the range are checked, at their offsets in the text.
    const auto tail = checker->check(text, rangeOf(text, u"teh end."));
    // Stops here on a wrong count, because the next line reads the first element.
    ASSERT_EQ(tail.size(), 1U);
    EXPECT_EQ(tail[0].range, rangeOf(text, u"teh"));
}

} // namespace
} // namespace tolm::editor
