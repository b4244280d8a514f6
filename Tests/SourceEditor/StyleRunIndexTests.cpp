/*
 * Tests the index of style runs by writing styled text as plain letters, one for each code point.
 * Helpers turn letters into runs and back, so a case can state the text before and after an edit
 * and compare the index with runs built afresh from the expected letters. Tables cover single
 * edits, the difference reported by an assignment, and resets. A last test makes random edits to
 * an index and a string side by side and compares them after each step.
 */
#include "SourceEditor/StyleRunIndex.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace tolm::editor {
namespace {

// Texts are drawn one letter a code point: '.' is the default style, each
// other letter a style of its own.
SourceStyle styleOf(char letter)
{
    // The letter is kept in the size step, 'a' as 1 and 'c' as 3, which lets letterOf read it
    // back. Styles made any other way have no proper letter.
    SourceStyle style;
    if (letter != '.') {
        style.face = SourceStyle::Face::bold;
        style.sizeStep = letter - 'a' + 1;
    }
    return style;
}

char letterOf(const SourceStyle& style)
{
    return style == SourceStyle{} ? '.' : static_cast<char>('a' + style.sizeStep - 1);
}

// The runs of `letters`, neighbours merged, starting at `offset`.
std::vector<StyleRun> runsOf(const std::string& letters, std::int64_t offset = 0)
{
    // This is the expected result the index is held to, so it merges on its own: "aab" at offset 2
    // gives a run 2 to 4 and a run 4 to 5.
    std::vector<StyleRun> runs;
    for (std::size_t i = 0; i < letters.size(); ++i) {
        const auto at = offset + static_cast<std::int64_t>(i);
        if (!runs.empty() && letterOf(runs.back().style) == letters[i]) {
            runs.back().end = at + 1;
        } else {
            runs.push_back({at, at + 1, styleOf(letters[i])});
        }
    }
    return runs;
}

// The runs drawn back as letters; a gap or an overlap shows as '?'.
std::string lettersOf(const std::vector<StyleRun>& runs)
{
    std::string letters;
    for (const StyleRun& run : runs) {
        // The number of letters drawn so far is where the next run must start. A '?' counts as a
        // letter too, so after an overlap or a wider gap the later runs are marked as well.
        if (run.start != static_cast<std::int64_t>(letters.size()) || run.end <= run.start) {
            letters += '?';
        }
        // A run that ends before it starts would turn into a huge count when made unsigned, so its
        // length is held at 0.
        letters.append(static_cast<std::size_t>(std::max<std::int64_t>(run.end - run.start, 0)), letterOf(run.style));
    }
    return letters;
}

} // namespace

// Failures show the runs as their letters.
void PrintTo(const StyleRun& run, std::ostream* out)
{
    *out << run.start << "-" << run.end << ":" << letterOf(run.style);
}

namespace {

StyleRunIndex indexOf(const std::string& letters)
{
    // The index first covers the text in the default style, then takes the runs for the same
    // length.
    StyleRunIndex index;
    index.reset(static_cast<std::int64_t>(letters.size()));
    index.assign(runsOf(letters), static_cast<std::int64_t>(letters.size()));
    return index;
}

TEST(StyleRunIndex, EditsMoveTheRunsAndMergeEqualNeighbours)
{
    enum class Edit { insert, erase, replace };
    // Inserted text takes the default style even inside a run, so "aaaa" splits into "aa.aa".
    // Erasing or replacing can bring equal styles together, and they must join: putting "ac" over
    // the middle of "aabbcc" leaves just two runs, 0 to 3 and 3 to 6.
    struct {
        std::string before;
        Edit edit;
        std::int64_t from;
        std::int64_t to; // the length inserted, for an insertion
        std::string replacement;
        std::string after;
    } const cases[] = {
        {"", Edit::insert, 0, 3, "", "..."},
        {"aaabbb", Edit::insert, 3, 2, "", "aaa..bbb"},
        {"aaaa", Edit::insert, 2, 1, "", "aa.aa"},
        {"aaaa", Edit::insert, 0, 1, "", ".aaaa"},
        {"aa", Edit::insert, 2, 1, "", "aa."},
        {"..aa", Edit::insert, 1, 2, "", "....aa"},
        {"aa..bb", Edit::insert, 2, 1, "", "aa...bb"},
        {"aa..", Edit::insert, 4, 2, "", "aa...."},
        {"aabbaa", Edit::erase, 2, 4, "", "aaaa"},
        {"aabbcc", Edit::erase, 1, 5, "", "ac"},
        {"aabbb", Edit::erase, 3, 4, "", "aabb"},
        {"aab", Edit::erase, 2, 3, "", "aa"},
        {"aaaa", Edit::erase, 0, 4, "", ""},
        {"a.b.a", Edit::erase, 1, 4, "", "aa"},
        {"aaaaaa", Edit::replace, 2, 4, "bb", "aabbaa"},
        {"aabbcc", Edit::replace, 1, 5, "aaaa", "aaaaac"},
        {"aabbcc", Edit::replace, 2, 4, "ac", "aaaccc"},
        {"aa..", Edit::replace, 0, 2, "..", "...."},
        {"aabb", Edit::replace, 0, 4, "c.c.", "c.c."},
        {"aabb", Edit::replace, 2, 3, "c", "aacb"},
        // The last new run joins the kept rest of the run it fell into.
        {"a..........a", Edit::replace, 2, 6, "bcb.", "a.bcb......a"},
        {"aab", Edit::replace, 3, 3, "", "aab"},
    };
    for (const auto& c : cases) {
        StyleRunIndex index = indexOf(c.before);
        switch (c.edit) {
        case Edit::insert:
            index.insert(c.from, c.to);
            break;
        case Edit::erase:
            index.erase(c.from, c.to);
            break;
        case Edit::replace:
            // The new runs carry offsets in the whole text, not in the replacement, hence the
            // shift by the start of the edit.
            index.replace(c.from, c.to, runsOf(c.replacement, c.from));
            break;
        }
        EXPECT_EQ(lettersOf(index.runs()), c.after) << c.before << " " << c.from << " " << c.to;
        // The letters alone would look right if two equal runs lay side by side; comparing the
        // runs also proves they were merged.
        EXPECT_EQ(index.runs(), runsOf(c.after)) << c.before << " " << c.from << " " << c.to;
    }
}

TEST(StyleRunIndex, AssigningNamesOnlyTheStretchThatDiffers)
{
    using Difference = StyleRunIndex::Difference;
    // A difference holds the start and end in the text, then the first new run to apply and the
    // one after the last. From "aabbcc" to "aab.cc" that is 2 to 4 and runs 1 up to 3. It widens
    // to whole runs: "aaaacc" starts at 0, though its first two letters were already right.
    struct {
        std::string before;
        std::string after;
        std::optional<Difference> difference;
    } const cases[] = {
        {"aabbcc", "aabbcc", std::nullopt},
        {"", "", std::nullopt},
        {"aabbcc", "aaddcc", Difference{2, 4, 1, 2}},
        {"aabbcc", "aaaacc", Difference{0, 4, 0, 1}},
        {"aab", "aaa", Difference{0, 3, 0, 1}},
        {"aabbcc", "aab.cc", Difference{2, 4, 1, 3}},
        {"", "aa", Difference{0, 2, 0, 1}},
        // Runs gone: only the old styling is cleared.
        {"aa", "", Difference{0, 2, 0, 0}},
    };
    for (const auto& c : cases) {
        StyleRunIndex index = indexOf(c.before);
        EXPECT_EQ(index.assign(runsOf(c.after), static_cast<std::int64_t>(c.after.size())), c.difference)
            << c.before << " -> " << c.after;
        // The new runs must be stored whatever difference was reported.
        EXPECT_EQ(index.runs(), runsOf(c.after)) << c.before << " -> " << c.after;
    }
}

TEST(StyleRunIndex, ResetCoversTheTextInTheDefaultStyle)
{
    StyleRunIndex index = indexOf("aab");
    index.reset(5);
    EXPECT_EQ(lettersOf(index.runs()), ".....");
    // An empty text has no runs at all, not one run of length zero.
    index.reset(0);
    EXPECT_TRUE(index.runs().empty());
}

// Random edits against a text of one letter a code point: the runs always
// cover it without gaps and never leave two equal neighbours apart.
TEST(StyleRunIndex, FollowsAnyEditsLikeTheStyledTextItself)
{
    // The fixed seed repeats the same edits on each run with the same standard library, so a
    // failing step can be reached again.
    std::mt19937 random(20240611);
    // The upper bound is included: 3 picks among four letters and 2 among three edits. An edit may
    // therefore start at the very end of the text, and an erased or replaced range may be empty.
    const auto below = [&](std::int64_t n) { return std::uniform_int_distribution<std::int64_t>(0, n)(random); };
    const auto lettersOfLength = [&](std::int64_t n) {
        std::string letters;
        for (std::int64_t i = 0; i < n; ++i) {
            letters += ".abc"[below(3)];
        }
        return letters;
    };
    std::string text = lettersOfLength(20);
    StyleRunIndex index = indexOf(text);
    for (int step = 0; step < 2000; ++step) {
        const auto size = static_cast<std::int64_t>(text.size());
        const std::int64_t from = below(size);
        const std::int64_t to = from + below(std::min<std::int64_t>(size - from, 6));
        switch (below(2)) {
        case 0: {
            const std::int64_t length = 1 + below(4);
            index.insert(from, length);
            text.insert(static_cast<std::size_t>(from), static_cast<std::size_t>(length), '.');
            break;
        }
        case 1:
            index.erase(from, to);
            text.erase(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
            break;
        default: {
            // The replacement is as long as the range it covers, so a replace never changes the
            // text's length.
            const std::string replacement = lettersOfLength(to - from);
            index.replace(from, to, runsOf(replacement, from));
            text.replace(static_cast<std::size_t>(from), replacement.size(), replacement);
            break;
        }
        }
        // Stops at the first mismatch, since later steps would only build on it.
        ASSERT_EQ(index.runs(), runsOf(text)) << "step " << step << ": " << lettersOf(index.runs()) << " for " << text;
    }
}

} // namespace
} // namespace tolm::editor
