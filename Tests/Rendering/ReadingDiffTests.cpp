/*
 * Checks a line diff that marks lines as unchanged, removed or added. Small hand-written cases fix
 * how texts are cut into lines and how ties are settled. Random texts are then compared with a
 * plain full-table walk kept here as the reference, and large texts cover the sizes where such a
 * table is too costly. Because several diffs can be equally short, the tests demand one exact
 * sequence, so a change to the tie rule must be made in the reference as well.
 */
#include "Rendering/ReadingDiff.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace tolm::rendering {
namespace ReadingDiff {

// GoogleTest finds this through the namespace of Line, so it has to stay in ReadingDiff; elsewhere
// a failure would not show the marked text.
void PrintTo(const Line& line, std::ostream* out)
{
    // Indexed by the numeric value of the kind, so the marks must follow the order of the
    // enumerators.
    static const char* const marks[] = {" ", "-", "+"};
    *out << marks[static_cast<int>(line.kind)] << line.text;
}

} // namespace ReadingDiff

namespace {

using ReadingDiff::Kind;
using ReadingDiff::Line;

std::vector<Line> diff(std::string_view first, std::string_view second)
{
    return ReadingDiff::lines(first, second);
}

TEST(ReadingDiff, SplitsLinesAndWalksTheCommonSubsequence)
{
    // A line break ends a line and doesn't start another: "" has no lines, "\n" has one empty
    // line, and "a\nb" equals "a\nb\n". The strings with a NUL are built with an explicit length,
    // since a plain literal would stop at that byte.
    const struct {
        const char* name;
        std::string first;
        std::string second;
        std::vector<Line> expected;
    } cases[] = {
        {"CRLF against LF", "a\r\nb\r\n", "a\nb", {{"a", Kind::unchanged}, {"b", Kind::unchanged}}},
        {"lone CR is a break", "a\rb", "a\nb\n", {{"a", Kind::unchanged}, {"b", Kind::unchanged}}},
        {"CR CR LF is two breaks", "a\r\r\nb", "a\n\nb",
         {{"a", Kind::unchanged}, {"", Kind::unchanged}, {"b", Kind::unchanged}}},
        {"replaced middle", "a\nb\nc", "a\nx\nc",
         {{"a", Kind::unchanged}, {"b", Kind::removed}, {"x", Kind::added}, {"c", Kind::unchanged}}},
        {"from nothing", "", "a\nb", {{"a", Kind::added}, {"b", Kind::added}}},
        {"to nothing", "a", "", {{"a", Kind::removed}}},
        {"both empty", "", "", {}},
        {"only a line feed", "\n", "", {{"", Kind::removed}}},
        {"trailing empty line", "a\n\n", "a\n", {{"a", Kind::unchanged}, {"", Kind::removed}}},
        {"swap: removal first on a tie", "a\nb", "b\na",
         {{"a", Kind::removed}, {"b", Kind::unchanged}, {"a", Kind::added}}},
        {"equal lines are taken at once", "b\nc", "c\nx\nc",
         {{"b", Kind::removed}, {"c", Kind::unchanged}, {"x", Kind::added}, {"c", Kind::added}}},
        {"NUL and invalid UTF-8 are text", std::string("a\0\n\xFF", 4), std::string("a\0\n\xFE", 4),
         {{std::string("a\0", 2), Kind::unchanged}, {"\xFF", Kind::removed}, {"\xFE", Kind::added}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(diff(c.first, c.second), c.expected) << c.name;
    }
}

// The walk over the whole table, written as plainly as possible.
std::vector<Line> referenceDiff(const std::vector<std::string>& a, const std::vector<std::string>& b)
{
    const std::size_t n = a.size();
    const std::size_t m = b.size();
    // Cell [i][j] holds the length of the longest common subsequence of a from i on and b from j
    // on. The extra row and column of zeros stand for an exhausted text and keep the i + 1 and j +
    // 1 lookups in range.
    std::vector<std::vector<int>> table(n + 1, std::vector<int>(m + 1, 0));
    // Filled from the end, because a cell needs its neighbours below and to the right. Testing
    // before decrementing keeps the unsigned index from wrapping at zero.
    for (std::size_t i = n; i-- > 0;) {
        for (std::size_t j = m; j-- > 0;) {
            table[i][j] = a[i] == b[j] ? table[i + 1][j + 1] + 1 : std::max(table[i + 1][j], table[i][j + 1]);
        }
    }
    std::vector<Line> result;
    std::size_t i = 0;
    std::size_t j = 0;
    // For a, b against b, a, skipping either first line still leaves one common line. The tie goes
    // to removal, which gives -a, then b unchanged, then +a.
    while (i < n && j < m) {
        if (a[i] == b[j]) {
            result.push_back({a[i++], Kind::unchanged});
            ++j;
        } else if (table[i + 1][j] >= table[i][j + 1]) {
            result.push_back({a[i++], Kind::removed});
        } else {
            result.push_back({b[j++], Kind::added});
        }
    }
    // At most one of these two loops has work, as the walk stops once either text is used up.
    for (; i < n; ++i) {
        result.push_back({a[i], Kind::removed});
    }
    for (; j < m; ++j) {
        result.push_back({b[j], Kind::added});
    }
    return result;
}

// Ends the last line with a break too, so a final empty line survives and an empty list becomes an
// empty text. The lines themselves must hold no breaks.
std::string joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

// Few distinct lines make many ties and repeats; long texts with scattered
// or clustered edits make the band widen, including past the first widths.
TEST(ReadingDiff, MatchesTheFullTableWalk)
{
    // The fixed seed lets a failing round come up again on the next run with the same standard
    // library.
    std::mt19937 random(20261216);
    const struct {
        std::size_t length;
        int alphabet;
        int editPercent;
        bool clustered;
        int rounds;
    } shapes[] = {
        {8, 2, 50, false, 400}, {40, 3, 30, false, 200}, {300, 4, 5, false, 40}, {300, 50, 100, false, 10},
        {600, 1000, 2, false, 10}, {800, 6, 40, true, 10}, {1500, 1000, 10, true, 4},
    };
    for (const auto& shape : shapes) {
        for (int round = 0; round < shape.rounds; ++round) {
            std::uniform_int_distribution<int> symbol(0, shape.alphabet - 1);
            std::uniform_int_distribution<int> percent(0, 99);
            // The length is drawn from zero up, so empty texts occur among the rounds.
            std::vector<std::string> a(std::uniform_int_distribution<std::size_t>(0, shape.length)(random));
            for (std::string& line : a) {
                line = "line " + std::to_string(symbol(random));
            }
            std::vector<std::string> b;
            const std::size_t clusterStart = a.size() / 3;
            for (std::size_t index = 0; index < a.size(); ++index) {
                // Clustered shapes are edited in the middle third only: with 600 lines, from 200
                // up to 399. The untouched ends leave long equal runs around a dense block of
                // changes.
                const bool editable = !shape.clustered || (index >= clusterStart && index < clusterStart * 2);
                if (editable && percent(random) < shape.editPercent) {
                    // An edit is a deletion, a replacement or an insertion after the kept line, in
                    // nearly equal shares. A "new" line never matches one of the first text, while
                    // an inserted "line" may, which creates misleading matches.
                    switch (percent(random) % 3) {
                    case 0: break;  // deleted
                    case 1: b.push_back("new " + std::to_string(symbol(random))); break;
                    default: b.push_back(a[index]); b.push_back("line " + std::to_string(symbol(random))); break;
                    }
                } else {
                    b.push_back(a[index]);
                }
            }
            // Stops at the first mismatch, and the message names the shape and round needed to
            // find it again.
            ASSERT_EQ(diff(joined(a), joined(b)), referenceDiff(a, b))
                << shape.length << " lines, alphabet " << shape.alphabet << ", round " << round;
        }
    }
}

TEST(ReadingDiff, FindsTheOneCommonLineFarFromTheDiagonal)
{
    // The only shared line ends one text and starts the other: the walk
    // must remove every other line of the first before keeping it. At 5,000
    // lines this needs the whole table, which the bound still allows.
    for (const int count : {200, 5000}) {
        std::vector<std::string> a;
        std::vector<std::string> b{"shared"};
        for (int index = 0; index < count; ++index) {
            a.push_back("old " + std::to_string(index));
            b.push_back("new " + std::to_string(index));
        }
        a.push_back("shared");
        const std::vector<Line> result = diff(joined(a), joined(b));
        // The reference is compared at the small size only; at 5,000 its table would hold about 25
        // million integers. The checks below cover both sizes.
        if (count == 200) {
            EXPECT_EQ(result, referenceDiff(a, b));
        }
        // All the old lines, the shared one and all the new ones: 401 entries for a count of 200,
        // with the shared line at index 200.
        ASSERT_EQ(result.size(), 2U * static_cast<std::size_t>(count) + 1);
        EXPECT_EQ(result[static_cast<std::size_t>(count) - 1], (Line{a[static_cast<std::size_t>(count) - 1], Kind::removed}));
        EXPECT_EQ(result[static_cast<std::size_t>(count)], (Line{"shared", Kind::unchanged}));
        EXPECT_EQ(result.back(), (Line{b.back(), Kind::added}));
    }
}

TEST(ReadingDiff, TextsPastTheBoundKeepTheHeadThenRemoveAndAdd)
{
    // Two unrelated texts of 20,000 lines need a table of 400 million cells.
    std::string first = "same\n";
    std::string second = "same\n";
    for (int index = 0; index < 20000; ++index) {
        first += "a" + std::to_string(index) + "\n";
        second += "b" + std::to_string(index) + "\n";
    }
    const std::vector<Line> result = diff(first, second);
    // One shared head, then 20,000 removals at 1 to 20000 and 20,000 additions at 20001 to 40000.
    // With nothing else in common, the tie rule would give this same order.
    ASSERT_EQ(result.size(), 40001U);
    EXPECT_EQ(result[0], (Line{"same", Kind::unchanged}));
    EXPECT_EQ(result[1], (Line{"a0", Kind::removed}));
    EXPECT_EQ(result[20000], (Line{"a19999", Kind::removed}));
    EXPECT_EQ(result[20001], (Line{"b0", Kind::added}));
    EXPECT_EQ(result[40000], (Line{"b19999", Kind::added}));
}

TEST(ReadingDiff, LongTextsWithFewEditsStayExact)
{
    // 30,000 lines take a band that widens once; a million lines take the
    // narrowest band the bound allows.
    for (const std::size_t count : {std::size_t{30000}, std::size_t{1000000}}) {
        std::vector<std::string> a(count);
        for (std::size_t index = 0; index < a.size(); ++index) {
            // Lines repeat every 700, so an edited place has many equal lines elsewhere that a
            // wrong alignment could pick.
            a[index] = "paragraph " + std::to_string(index % 700);
        }
        std::vector<std::string> b = a;
        // The erased line shifts what follows by one, so b[count / 2] replaces a[count / 2 + 1].
        // For 30,000 lines that is index 15001, "paragraph 301". The insertion comes last and lies
        // behind the edit, so it doesn't move it.
        b.erase(b.begin() + 100);
        b[count / 2] = "edited";
        b.insert(b.end() - 1000, "inserted");
        const std::vector<Line> result = diff(joined(a), joined(b));
        std::vector<Line> changes;
        for (const Line& line : result) {
            if (line.kind != Kind::unchanged) {
                changes.push_back(line);
            }
        }
        EXPECT_EQ(changes, (std::vector<Line>{{"paragraph 100", Kind::removed},
                                              {a[count / 2 + 1], Kind::removed},
                                              {"edited", Kind::added},
                                              {"inserted", Kind::added}}))
            << count;
        // Two lines of the first text are gone and two of the second are new, leaving count - 2
        // unchanged lines plus four changes.
        EXPECT_EQ(result.size(), count + 2);
    }
}

} // namespace
} // namespace tolm::rendering
