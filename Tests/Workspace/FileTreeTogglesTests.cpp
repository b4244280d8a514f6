/*
 * Checks when a folder in the sidebar may open or close, on a clock that moves only when a test
 * advances it. Clicks and expansion requests change the same set of expanded paths but obey
 * different rules: a click is held back by a short guard for its own path, a request by the
 * suppression of collapses and by what the window shows.
 */
#include "Workspace/FileTreeToggles.hpp"

#include "Support/ManualScheduler.hpp"

#include <gtest/gtest.h>

namespace tolm::workspace {
namespace {

using namespace std::chrono_literals;
using Paths = std::set<std::string>;

class FileTreeTogglesTest : public ::testing::Test {
protected:
    bool click(const std::string& path) { return toggles.toggleFromClick(path, expanded, scheduler); }
    // The defaults describe a request that is let through, so a test names just the condition it
    // breaks.
    bool request(const std::string& path, bool expand, bool listed = true, bool shown = true, bool focus = false)
    {
        return toggles.requestExpansion(path, expand, expanded, scheduler, listed, shown, focus);
    }

    FileTreeToggles toggles;
    test::ManualScheduler scheduler;
    FileTreeToggles::ExpandedPaths expanded;
};

TEST_F(FileTreeTogglesTest, ASecondClickWithinTheGuardDoesNothing)
{
    EXPECT_TRUE(click("/a/x"));
    scheduler.advance(40ms);
    EXPECT_FALSE(click("/a/x"));
    EXPECT_TRUE(click("/a/y"));  // the guard is per path
    EXPECT_EQ(expanded.get(), (Paths{"/a/x", "/a/y"}));
    // This is 50 ms after the first click, when the guard has just ended. The refused click at 40
    // ms did not start it anew.
    scheduler.advance(10ms);
    EXPECT_TRUE(click("/a/x"));
    EXPECT_EQ(expanded.get(), Paths{"/a/y"});
}

TEST_F(FileTreeTogglesTest, CollapsesFromTheKeyboardWaitForTheSuppressionToEnd)
{
    expanded.set({"/a/x", "/a/y", "/a/z"});
    toggles.suppressCollapses(scheduler.now());
    EXPECT_FALSE(request("/a/x", false));
    EXPECT_TRUE(request("/a/w", true));  // expanding is never held back
    EXPECT_TRUE(click("/a/y"));          // nor is a click
    // The suppression covers less than 350 ms, so a collapse at exactly that time goes through.
    scheduler.advance(350ms);
    EXPECT_TRUE(request("/a/x", false));
    EXPECT_EQ(expanded.get(), (Paths{"/a/w", "/a/z"}));
}

TEST_F(FileTreeTogglesTest, RequestsNeedListedFoldersAShownSidebarAndNoFocusMode)
{
    EXPECT_FALSE(request("/a/x", true, false, true, false));
    EXPECT_FALSE(request("/a/x", true, true, false, false));
    EXPECT_FALSE(request("/a/x", true, true, true, true));
    EXPECT_TRUE(expanded.get().empty());
    // A click is not bound by the three conditions that refused the requests.
    EXPECT_TRUE(click("/a/x"));
}

TEST_F(FileTreeTogglesTest, EveryAcceptedChangeNotifiesAndLeavesDescendantsExpanded)
{
    expanded.set({"/a/x", "/a/x/sub"});
    int told = 0;
    expanded.signalChanged().connect([&](const auto&) { ++told; });
    EXPECT_TRUE(request("/a/y", false));  // already collapsed: still told
    EXPECT_TRUE(click("/a/x"));
    EXPECT_EQ(expanded.get(), Paths{"/a/x/sub"});
    scheduler.advance(50ms);
    EXPECT_TRUE(click("/a/x"));
    EXPECT_EQ(expanded.get(), (Paths{"/a/x", "/a/x/sub"}));
    EXPECT_EQ(told, 3);
}

} // namespace
} // namespace tolm::workspace
