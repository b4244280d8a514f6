/*
 * Covers the text functions behind finding, replacing and folder search, which work on plain
 * strings without a session. Matches are reported as UTF-16 ranges into the original text,
 * although comparison ignores case and diacritics, so one matched character may take a different
 * number of units than the query. Excerpts and folder hits build on the same kind of matching but
 * report line numbers and trimmed lines. The expected limits are exact, so a change to one shows
 * up here.
 */
#include "Session/DocumentSearch.hpp"
#include "Session/TextExcerpt.hpp"
#include "Session/TextMatching.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tolm::session {
namespace {

TEST(FindMatchRanges, IgnoresCaseAndDiacriticsAndReportsUTF16Ranges)
{
    struct Case {
        std::string query;
        std::string text;
        std::vector<UTF16Range> expected;
    };
    // Ranges are start and length in the original text. In the first case "My " takes 3 units and
    // "Résumé" 6, and " and " adds 5, so RESUME starts at 14. In the long case a run of 16 letters
    // puts QU at 16, and 15 more letters put qu at 33; the Ùu at the end shares only its second
    // letter with the query.
    const std::vector<Case> cases = {
        {"resume", "My Résumé and RESUME", {{3, 6}, {14, 6}}},
        {"  ab \n", "xab ab", {{1, 2}, {4, 2}}},                 // the query is trimmed
        {"   ", "   ", {}},
        {"", "abc", {}},
        {"aa", "aaaa", {{0, 2}, {2, 2}}},                          // matches never overlap
        {"e", "e\xCC\x81x", {{0, 2}}},                             // the combining mark belongs to the match
        {"E", "xe\xCC\x81\xCC\xA3", {{1, 3}}},                      // also at the end of the text
        {"ß", "STRASSE", {{4, 2}}},                                // ß folds to "ss", which STRASSE holds once
        {"ss", "Straße", {{4, 1}}},                                // a match inside one folded character covers it
        {"s", "ß", {{0, 1}}},                                      // and is counted once
        {"b", "😀b", {{2, 1}}},                                    // an astral character takes two units
        // Runs that cannot begin a match are skipped eight bytes at a time.
        {"Qu", "abcdefghijklmnopQUxxxxxxxxxxxxxxxquxxxxxxxxxxxxxxx\xC3\x99u", {{16, 2}, {33, 2}}},
        {"a\xCC\x81", "bbbbbbbbbbbbbbbbbbbbbbbb\xC3\xA1", {{24, 1}}},  // a first character with a mark
    };
    for (const Case& c : cases) {
        EXPECT_EQ(findMatchRanges(c.query, c.text), c.expected) << c.query << " in " << c.text;
    }
}

TEST(FindMatchRanges, StopsAtFiveThousandMatches)
{
    std::string text;
    for (int i = 0; i < 6000; ++i) text += "x ";
    const std::vector<UTF16Range> ranges = findMatchRanges("x", text);
    ASSERT_EQ(ranges.size(), 5000u);
    // Each match takes two units with its space, so the 5000th starts at 4999 * 2 = 9998. Later
    // ones are dropped.
    EXPECT_EQ(ranges.back(), (UTF16Range{9998, 1}));
}

TEST(ReplacingRanges, ReplacesEachRangeInOnePass)
{
    const std::string text = "Résumé, résumé, 😀resume";
    // The ranges refer to the original text. Replacing one after another in a changed text would
    // shift the later ones, since "CV" is shorter than what it replaces.
    EXPECT_EQ(replacingRanges(findMatchRanges("resume", text), text, "CV"), "CV, CV, 😀CV");
    EXPECT_EQ(replacingRanges({}, text, "CV"), text);
    EXPECT_EQ(replacingRanges({{0, 1}, {2, 1}}, "abc", ""), "b");
}

TEST(MatchingLineExcerpts, TakesTheFirstMatchOfEachLine)
{
    const std::string text = "one match match\r\nnothing\r\n\tthird match  \rfourth\nmatch";
    const std::vector<TextExcerpt> expected = {
        {1, "one match match"}, {3, "third match"}, {5, "match"}};
    EXPECT_EQ(matchingLineExcerpts("match", text, 10), expected);
    EXPECT_EQ(matchingLineExcerpts("match", text, 2), (std::vector<TextExcerpt>{expected[0], expected[1]}));
    EXPECT_TRUE(matchingLineExcerpts("match", text, 0).empty());
    EXPECT_TRUE(matchingLineExcerpts(" ", text, 5).empty());
}

TEST(MatchingLineExcerpts, ShortensLinesLongerThan160Characters)
{
    const std::string exact(160, 'a');
    EXPECT_EQ(matchingLineExcerpts("aa", exact, 1).at(0).excerpt, exact);
    std::string longLine = "é" + std::string(160, 'a');  // 161 characters, the first two bytes long
    // The length is counted in characters, not bytes. A line of 161 is cut to its first 157
    // characters, and the ellipsis follows.
    EXPECT_EQ(matchingLineExcerpts("aa", longLine, 1).at(0).excerpt, "é" + std::string(156, 'a') + "…");
}

// Eight matching lines, then one on a second line, then one. With five kept per document, "note"
// gives 5 + 1 + 1 = 7 hits.
std::vector<SearchDocument> sampleDocuments()
{
    std::string eight;
    for (int i = 0; i < 8; ++i) eight += "note " + std::to_string(i) + "\n";
    return {{"a.md", "a.md", eight}, {"sub/b.md", "b.md", "no hits\nnote here"}, {"c.md", "c.md", "note"}};
}

// Hands the documents over one by one on request and ends with nullopt. read, when given, receives
// how many were handed over, which shows how early the search stopped.
std::vector<WorkspaceHit> search(const std::vector<SearchDocument>& documents, std::string_view query, int limit,
                                 std::size_t* read = nullptr)
{
    std::size_t next = 0;
    auto hits = searchDocuments(
        [&]() -> std::optional<SearchDocument> {
            if (next == documents.size()) return std::nullopt;
            return documents[next++];
        },
        query, limit);
    if (read != nullptr) *read = next;
    return hits;
}

TEST(SearchDocuments, KeepsFiveLinesPerDocumentAndStopsReadingAtTheLimit)
{
    const auto documents = sampleDocuments();
    std::size_t read = 0;
    const auto hits = search(documents, " note ", 80, &read);
    ASSERT_EQ(hits.size(), 7u);
    // The fifth and last hit kept from a.md: lines count from 1, the notes from 0.
    EXPECT_EQ(hits[4], (WorkspaceHit{"a.md", "a.md", 5, "note 4"}));
    EXPECT_EQ(hits[5], (WorkspaceHit{"sub/b.md", "b.md", 2, "note here"}));
    EXPECT_EQ(hits[5].id(), "sub/b.md:2:note here");
    EXPECT_EQ(read, 3u);

    EXPECT_EQ(search(documents, "note", 6, &read).size(), 6u);
    EXPECT_EQ(read, 2u);  // the limit was reached inside the second document; the third is never read
    EXPECT_EQ(search(documents, "note", 3, &read).size(), 3u);
    EXPECT_EQ(read, 1u);
}

TEST(SearchDocuments, ReadsNothingForAShortQueryOrNoLimit)
{
    const auto documents = sampleDocuments();
    std::size_t read = 0;
    // Fewer than two characters after trimming. The é is two bytes but one character, so it is too
    // short as well.
    for (const char* query : {"n", "  n  ", "", "é"}) {
        EXPECT_TRUE(search(documents, query, 80, &read).empty()) << query;
        EXPECT_EQ(read, 0u);
    }
    EXPECT_TRUE(search(documents, "note", 0, &read).empty());
    EXPECT_EQ(read, 0u);
    EXPECT_EQ(search({{"x.md", "x.md", "e\xCC\x81\xC3\xA9"}}, "e\xCC\x81\xC3\xA9", 80).size(), 1u);  // two characters
}

} // namespace
} // namespace tolm::session
