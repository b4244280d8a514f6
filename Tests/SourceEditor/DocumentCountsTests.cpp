/*
 * Checks the line that tells how many words and characters a text has, and when that line is
 * worked out. The static text() is tested as a plain function; the counting object is tested with
 * a scheduler whose background jobs run only on request, so the tests can look at the state before
 * and after a count arrives.
 */
#include "SourceEditor/DocumentCounts.hpp"

#include "Support/ManualScheduler.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tolm::editor {
namespace {

TEST(DocumentCounts, CountsWordsBetweenWhiteSpaceAndCharactersByGrapheme)
{
    struct Case {
        std::string text;
        std::string expected;
    };
    // In "a\r\n\rb\n" the characters are a, CR LF, the lone CR, b and LF, which makes 5.
    const std::vector<Case> cases = {
        {"", "0 words · 0 characters"},
        {"a", "1 word · 1 character"},
        {"a  b\n\tc", "3 words · 7 characters"},
        {"\r\n", "0 words · 1 character"},                                 // CR LF is one character
        {"a\r\n\rb\n", "2 words · 5 characters"},
        {"\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7", "1 word · 1 character"},  // family emoji
        {"caf\x65\xCC\x81 ok", "2 words · 7 characters"},                  // e + combining acute is one
        {"a\u3000b\u00A0c", "3 words · 5 characters"},                     // ideographic and no-break spaces split words
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DocumentCounts::text(c.text), c.expected) << c.text;
    }
}

class DocumentCountsTest : public ::testing::Test {
protected:
    test::ManualScheduler scheduler;
    std::vector<std::string> shown;
    // Declared last because it is built from the scheduler and its callback writes to shown;
    // members are built in this order and destroyed in reverse.
    DocumentCounts counts{scheduler, [this](const std::string& line) { shown.push_back(line); }};

    static std::string large(const std::string& word)
    {
        std::string text;
        // Stops at the first size above the limit, so the result is just too big for counting at
        // once.
        while (text.size() <= DocumentCounts::kMainThreadBytes) {
            text += word + " ";
        }
        return text;
    }
};

TEST_F(DocumentCountsTest, ASmallTextIsCountedAtOnceAndAnUnchangedOneNotAgain)
{
    counts.count("one two");
    EXPECT_EQ(shown, std::vector<std::string>{"2 words · 7 characters"});
    EXPECT_EQ(counts.line(), "2 words · 7 characters");
    counts.count("one two");
    EXPECT_EQ(shown.size(), 1U);
    EXPECT_EQ(scheduler.backgroundJobCount(), 0U);
}

TEST_F(DocumentCountsTest, ALargeTextIsCountedOnAWorkerAndOnlyTheNewestCountShows)
{
    const std::string first = large("alpha");
    const std::string second = large("beta");
    counts.count(first);
    counts.count(second);
    EXPECT_TRUE(shown.empty()) << "counted on the main thread";
    EXPECT_EQ(counts.line(), std::nullopt);
    scheduler.runAllBackgroundJobs();
    ASSERT_EQ(shown.size(), 1U);
    EXPECT_EQ(shown.front(), DocumentCounts::text(second));
    EXPECT_EQ(counts.line(), DocumentCounts::text(second));

    // The same text again: no second count.
    counts.count(second);
    EXPECT_EQ(scheduler.backgroundJobCount(), 0U);

    // A small text that follows a large one still in counting wins.
    counts.count(first);
    // The small text is shown at once as the second line. The job for the large one runs
    // afterwards and must add nothing, so the size stays 2.
    counts.count("short");
    scheduler.runAllBackgroundJobs();
    EXPECT_EQ(shown.back(), "1 word · 5 characters");
    EXPECT_EQ(shown.size(), 2U);
}

} // namespace
} // namespace tolm::editor
