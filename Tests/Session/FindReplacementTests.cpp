#include "Session/FindReplacement.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tolm::session::FindReplacement {
namespace {

TEST(FindReplacement, StepsWrapAtBothEnds)
{
    const struct {
        int current, step, count;
        std::optional<int> next;
    } cases[] = {
        {0, 1, 3, 1}, {2, 1, 3, 0}, {0, -1, 3, 2}, {1, -1, 3, 0},
        {7, 1, 3, 1},   // an index out of range starts from the first
        {-4, -1, 3, 2},
        {0, 1, 1, 0},
        {0, 1, 0, std::nullopt}, {3, -1, 0, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(wrappedFindIndex(c.current, c.step, c.count), c.next) << c.current << " " << c.step << " " << c.count;
    }
}

TEST(FindReplacement, ReplacingMovesToTheMatchAfterTheInsertedText)
{
    const struct {
        const char* text;
        const char* query;
        int index;
        const char* replacement;
        const char* expected;
        int nextIndex;
    } cases[] = {
        // The replacement holds the query: the next match is the third "cat", not the one inside "bobcat".
        {"cat cat cat", "cat", 1, "bobcat", "cat bobcat cat", 2},
        // The last match replaced: back to the first one left.
        {"cat cat", "cat", 1, "dog", "cat dog", 0},
        // No match left at all.
        {"cat", "cat", 0, "dog", "dog", 0},
        // Matching ignores case and diacritics; the match's own length is replaced.
        {"Résumé or resume", " resume ", 0, "CV", "CV or resume", 0},
        {"aaaa", "aa", 0, "b", "baa", 0},
    };
    for (const auto& c : cases) {
        const auto replaced = replaceMatch(c.query, c.text, c.index, c.replacement);
        ASSERT_TRUE(replaced) << c.text;
        EXPECT_EQ(replaced->text, c.expected) << c.text;
        EXPECT_EQ(replaced->nextIndex, c.nextIndex) << c.text;
    }
}

TEST(FindReplacement, TheReplacedRangeIsInUTF16UnitsOfTheTextBefore)
{
    // The emoji takes two UTF-16 units and four bytes, "é" one unit and two bytes.
    const auto replaced = replaceMatch("cafe", "\xF0\x9F\x98\x80 caf\xC3\xA9!", 0, "tea");
    ASSERT_TRUE(replaced);
    EXPECT_EQ(replaced->replaced, (editor::UTF16Range{3, 4}));
    EXPECT_EQ(replaced->text, "\xF0\x9F\x98\x80 tea!");
}

TEST(FindReplacement, NothingToReplaceWithoutACurrentMatch)
{
    EXPECT_FALSE(replaceMatch("cat", "cat cat", 2, "dog"));
    EXPECT_FALSE(replaceMatch("cat", "cat cat", -1, "dog"));
    EXPECT_FALSE(replaceMatch("   ", "cat cat", 0, "dog"));
    EXPECT_FALSE(replaceMatch("cow", "cat cat", 0, "dog"));
}

TEST(FindReplacement, ReplaceAllCountsWhatItReplaced)
{
    const auto seven = replaceAll("x", "x.x.x.x.x.x.x", "yy");
    ASSERT_TRUE(seven);
    EXPECT_EQ(seven->text, "yy.yy.yy.yy.yy.yy.yy");
    EXPECT_EQ(seven->count, 7U);
    EXPECT_EQ(replacedCaption(seven->count), "7 replaced");

    const auto none = replaceAll("z", "x.x", "y");
    ASSERT_TRUE(none);
    EXPECT_EQ(none->text, "x.x");
    EXPECT_EQ(replacedCaption(none->count), "0 replaced");

    EXPECT_FALSE(replaceAll(" \n\t", "x.x", "y"));
}

} // namespace
} // namespace tolm::session::FindReplacement
