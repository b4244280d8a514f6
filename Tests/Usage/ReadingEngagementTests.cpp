/*
 * Checks when reading counts as engagement and how usage values are put into words. The clock is
 * fed one activity flag and one time per second; it adds up the active stretches and reports once,
 * when their sum reaches 30 s. The vocabulary tests run tables of inputs through functions that
 * name the source of an opening and tell help and sample documents from the user's own.
 */
#include "Usage/ReadingEngagementClock.hpp"
#include "Usage/UsageVocabulary.hpp"

#include "Support/TemporaryFolder.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tolm::usage {
namespace {

using namespace std::chrono_literals;

class ReadingEngagementClockTests : public ::testing::Test {
protected:
    // Ticks once a second for `seconds` seconds with the given activity;
    // returns the second at which the clock fired, if it did.
    std::optional<int> tick(bool active, int seconds)
    {
        std::optional<int> fired;
        for (int second = 0; second < seconds; ++second) {
            now += 1s;
            // update() stands on the left so that it runs on every tick; the other way round, the
            // clock would stop being fed once it had fired.
            if (clock.update(active, now) && !fired) {
                fired = second;
            }
        }
        return fired;
    }

    ReadingEngagementClock clock;
    // Kept between calls of tick(), so successive calls continue one timeline.
    ReadingEngagementClock::TimePoint now{};
};

TEST_F(ReadingEngagementClockTests, BankedStretchesAndTheRunningOneReachTheMarkOnce)
{
    // Reading from the first active tick until the switch to editing: 29 s.
    EXPECT_EQ(tick(true, 29), std::nullopt);
    EXPECT_EQ(tick(false, 5), std::nullopt);
    // The first active tick is at 1 s and the first inactive one at 30 s; the four inactive ticks
    // after that add nothing.
    EXPECT_DOUBLE_EQ(clock.accumulated.count(), 29.0);
    // The new stretch is measured from its first active tick: one second later it reaches the mark.
    EXPECT_EQ(tick(true, 3), 1);
    EXPECT_TRUE(clock.didEngage);
    // Once it has fired, another minute of reading must not fire it again.
    EXPECT_EQ(tick(true, 60), std::nullopt);
    EXPECT_EQ(clock.runningSince, std::nullopt);
}

TEST_F(ReadingEngagementClockTests, StretchesBetweenSleepsAreBankedUntilTheMark)
{
    std::optional<int> firedIn;
    for (int round = 0; round < 5 && !firedIn; ++round) {
        // Tests whether the clock fired at all, not at which second, so a result of 0 would count
        // too. In the third round, 22 s are banked and the mark falls 8 s into the stretch.
        if (tick(true, 11)) {
            firedIn = round;
        }
        tick(false, 3);
    }
    // 11 s banked per round (up to the first inactive tick): the third round reaches 30 s.
    EXPECT_EQ(firedIn, 2);
}

TEST_F(ReadingEngagementClockTests, AClockThatWasNeverActiveBanksNothing)
{
    EXPECT_EQ(tick(false, 100), std::nullopt);
    // Compares the whole clock, so inactive ticks may not leave a trace in any compared field.
    EXPECT_EQ(clock, ReadingEngagementClock{});
}

TEST(UsageVocabulary, SourcesMapBetweenOpeningsAndWorkspaces)
{
    const std::vector<std::pair<std::string, std::string>> workspace{
        {"drag_drop", "drop"}, {"open_dialog", "dialog"}, {"recent", "recent"}, {"restore", "restore"},
        {"sample", "sample"},  {"url_scheme", "system_open"}, {"", "system_open"}};
    for (const auto& [open, expected] : workspace) {
        EXPECT_EQ(usage::usageWorkspaceSource(open), expected) << open;
    }
    // The two tables are not exact inverses: "url_scheme" becomes "system_open" above, and that
    // stays "system_open" here.
    const std::vector<std::pair<std::optional<std::string>, std::string>> opening{
        {std::nullopt, "sidebar"},     {"drop", "drag_drop"},     {"dialog", "open_dialog"},
        {"recent", "recent"},          {"restore", "restore"},    {"sample", "sample"},
        {"system_open", "system_open"}, {"add_folder", "sidebar"}};
    for (const auto& [source, expected] : opening) {
        EXPECT_EQ(usage::usageOpenSource(source), expected) << source.value_or("none");
    }
}

TEST(UsageVocabulary, DocumentContextsTellHelpAndSampleFromTheUsersOwn)
{
    test::TemporaryFolder folder;
    const auto help = folder.write("share/help/en/TolmMarkdownHelp.md", "# Help\n");
    // The link and the path with ".." name the same file as help, so comparing the path text alone
    // would miss them.
    std::filesystem::create_symlink(help, folder.path() / "help-link.md");
    // The sample folder has to be above the document: a path that ends in "SampleProject" itself
    // is the user's. Most of these paths need not exist on disk.
    const std::vector<std::pair<std::filesystem::path, std::string>> cases{
        {help, "help"},
        {folder.path() / "help-link.md", "help"},
        {folder.path() / "share/help/en/../en/TolmMarkdownHelp.md", "help"},
        {"/home/a/.local/share/Tolm Markdown/Sample Project/README.md", "sample"},
        {"/anywhere/SampleProject/Guide.md", "sample"},
        {"/anywhere/SampleProject", "user"},
        {"/home/a/notes/README.md", "user"},
    };
    for (const auto& [document, expected] : cases) {
        EXPECT_EQ(usage::usageDocumentContext(document, help), expected) << document;
    }
    // With no help file known, even the help document counts as the user's own.
    EXPECT_EQ(usage::usageDocumentContext(help, std::nullopt), "user");
}

} // namespace
} // namespace tolm::usage
