/*
 * Checks how ReadingAnchor::translate carries a heading identifier from an old list of headings to
 * a new one. The table passes both lists and the old identifier, and expects the new identifier or
 * no value.
 */
#include "Rendering/ReadingAnchor.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tolm::rendering {
namespace {

// The pairs are given as text, then identifier, while HeadingItem takes the identifier first.
// Level 2 and the running line numbers are filler that the expected results do not mention.
std::vector<HeadingItem> headings(std::initializer_list<std::pair<const char*, const char*>> textsAndIDs)
{
    std::vector<HeadingItem> result;
    int line = 0;
    for (const auto& [text, id] : textsAndIDs) {
        result.push_back({id, 2, text, line++});
    }
    return result;
}

TEST(ReadingAnchor, FindsTheHeadingByTextAndRankOrTheNearestEarlierOne)
{
    // A heading is matched by its text and its rank among equal texts, so "setup-2", the second
    // "Setup", becomes "setup-y", the second one in the new list. When "notes-2" has no second
    // "Notes" to go to, the search steps back to the first old "Notes", which still exists. In
    // "never falls forward" both "B" and the earlier "A" are gone, and the surviving "C" is not
    // used because it came later.
    const struct {
        const char* name;
        std::vector<HeadingItem> old;
        std::optional<std::string> id;
        std::vector<HeadingItem> fresh;
        std::optional<std::string> expected;
    } cases[] = {
        {"no identifier", headings({{"A", "a"}}), std::nullopt, headings({{"A", "a"}}), std::nullopt},
        {"unknown identifier", headings({{"A", "a"}}), "b", headings({{"A", "a"}}), std::nullopt},
        {"heading inserted before",
         headings({{"Intro", "intro"}, {"Setup", "setup"}, {"Setup", "setup-2"}}), "setup-2",
         headings({{"Overview", "overview"}, {"Intro", "intro"}, {"Setup", "setup"}, {"Setup", "setup-2"}}),
         "setup-2"},
        {"ids shift with the text", headings({{"Setup", "setup"}, {"Setup", "setup-2"}}), "setup-2",
         headings({{"Setup", "setup-x"}, {"Setup", "setup-y"}}), "setup-y"},
        {"heading gone: nearest earlier survivor", headings({{"A", "a"}, {"B", "b"}}), "b",
         headings({{"A", "a"}, {"C", "c"}}), "a"},
        {"nothing earlier survives", headings({{"A", "a"}, {"B", "b"}}), "b",
         headings({{"A2", "a2"}, {"C", "c"}}), std::nullopt},
        {"never falls forward", headings({{"A", "a"}, {"B", "b"}, {"C", "c"}}), "b",
         headings({{"X", "x"}, {"C", "c"}}), std::nullopt},
        {"first of two repeats deleted",
         headings({{"Intro", "intro"}, {"Notes", "notes"}, {"Notes", "notes-2"}}), "notes-2",
         headings({{"Intro", "intro"}, {"Notes", "notes"}}), "notes"},
        {"repeated id: first old one counts", headings({{"A", "x"}, {"B", "x"}}), "x",
         headings({{"B", "b"}, {"A", "a"}}), "a"},
        {"empty lists", {}, "a", {}, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReadingAnchor::translate(c.old, c.id, c.fresh), c.expected) << c.name;
    }
}

} // namespace
} // namespace tolm::rendering
