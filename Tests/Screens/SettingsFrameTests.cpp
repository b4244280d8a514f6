/*
 * Checks how tall the settings window may be on a given screen, and how a coordinator holds a
 * window to those limits. The pure height calculations are tested from plain numbers first. The
 * fixture then joins a fake window, an observable height and a hand-driven scheduler: a resize of
 * the window calls apply(), which corrects the window or records its new height. Until the
 * scheduled first sizing has run, apply() pins the window; afterwards the user may move it within
 * the limits.
 */
#include "Screens/SettingsFrameLimits.hpp"
#include "Screens/SettingsWindowFrameCoordinator.hpp"

#include "Support/FakeSettingsFrameWindow.hpp"
#include "Support/ManualScheduler.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace tolm::screens {
namespace {

using namespace std::chrono_literals;

constexpr double kChrome = 52;

TEST(SettingsFrameLimitsTest, HeightsForEachScreenWithFiftyTwoPointsOfChrome)
{
    struct Case {
        std::optional<double> visible;
        SettingsFrameLimits expected;
    };
    // The expected heights are the maximum, the initial height and the minimum. The room is the
    // visible height less 64, of which 52 is chrome: 560 gives 496, which lowers the maximum and
    // the initial height but not the minimum of 420. At 300 the room would be 236, so all three
    // stop at the floor of 320. A missing screen gets the full sizes, whereas NaN gets the floor.
    const Case cases[] = {
        {1000, {600, 520, 420}},
        {560, {496, 496, 420}},
        {500, {436, 436, 420}},
        {300, {320, 320, 320}},
        {std::nullopt, {600, 520, 420}},
        {std::numeric_limits<double>::quiet_NaN(), {320, 320, 320}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.visible ? *c.visible : -1);
        EXPECT_EQ(SettingsFrameLimits::forScreen(c.visible, kChrome), c.expected);
    }
}

TEST(SettingsFrameLimitsTest, ContentHeightAskedForWhenShown)
{
    // No chrome is passed here, and 80 points are kept back instead: 560 gives 480, and 380 would
    // give 300 but is raised to 320.
    EXPECT_EQ(settingsContentHeight(1000), 520);
    EXPECT_EQ(settingsContentHeight(560), 480);
    EXPECT_EQ(settingsContentHeight(380), 320);
    EXPECT_EQ(settingsContentHeight(std::nullopt), 520);
    EXPECT_EQ(settingsContentHeight(std::numeric_limits<double>::quiet_NaN()), 320);
}

class SettingsWindowFrameTest : public ::testing::Test {
protected:
    SettingsWindowFrameTest() : coordinator(window, height, scheduler)
    {
        // Closes the loop that a real layout would: a resize runs apply(), which may itself set
        // the size.
        window.onResize = [this] { coordinator.apply(); };
    }

    void runScheduled() { scheduler.advance(SettingsWindowFrameCoordinator::kFirstSizingDelay); }

    test::FakeSettingsFrameWindow window{1000, kChrome, {700, 300}};
    platform::Observable<double> height{520};
    test::ManualScheduler scheduler;
    // Declared last because its constructor takes the three members above, which must exist before
    // it and outlast it.
    SettingsWindowFrameCoordinator coordinator;
};

TEST_F(SettingsWindowFrameTest, OpensPinnedAtTheInitialHeightThenResizesFreelyAfterTheFirstSizing)
{
    coordinator.apply();
    EXPECT_TRUE(window.resizable);
    EXPECT_EQ(window.content, (SettingsFrameWindow::Size{520, 520}));
    EXPECT_EQ(window.minimum, (SettingsFrameWindow::Size{520, 420}));
    // The maximum equals the initial 520, not the 600 this screen allows, which is what stops the
    // window growing before the first sizing.
    EXPECT_EQ(window.maximum, (SettingsFrameWindow::Size{520, 520}));
    ASSERT_EQ(scheduler.pendingCount(), 1u);

    // Before the first sizing every layout puts the window back.
    window.userResize(450);
    EXPECT_EQ(window.content.height, 520);
    EXPECT_EQ(scheduler.pendingCount(), 1u) << "scheduled once";

    // Stepping 599 ms and then 1 ms shows that the first sizing falls at exactly 600 ms.
    scheduler.advance(599ms);
    EXPECT_FALSE(coordinator.didFinishInitial());
    scheduler.advance(1ms);
    EXPECT_TRUE(coordinator.didFinishInitial());
    EXPECT_EQ(window.maximum, (SettingsFrameWindow::Size{520, 600}));

    // From here the height flows the other way: a size the user picks inside 420 to 600 is kept
    // and written to the observable.
    for (double asked : {450.0, 420.0, 590.0}) {
        window.userResize(asked);
        EXPECT_EQ(window.content.height, asked);
        EXPECT_EQ(height.get(), asked);
    }
    window.userResize(380);
    EXPECT_EQ(window.content.height, 420);
    EXPECT_EQ(height.get(), 420);
    window.userResize(700);
    EXPECT_EQ(window.content.height, 600);
    EXPECT_EQ(window.content.width, 520);
}

TEST_F(SettingsWindowFrameTest, AShortScreenAllowsOnlyItsNarrowBand)
{
    window.visible = 500;
    coordinator.apply();
    EXPECT_EQ(window.content.height, 436);
    // The observable started at 520, so apply() must lower it along with the window: 500 less 64
    // leaves 436.
    EXPECT_EQ(height.get(), 436);
    runScheduled();
    window.userResize(300);
    EXPECT_EQ(window.content.height, 420);
    window.userResize(500);
    EXPECT_EQ(window.content.height, 436);
}

TEST_F(SettingsWindowFrameTest, ALiveResizeAtTheFirstSizingKeepsTheWindowPinned)
{
    coordinator.apply();
    // The scheduled task runs while the drag is in progress and is used up without finishing, so
    // ending the drag afterwards doesn't release the window.
    window.liveResize = true;
    runScheduled();
    window.liveResize = false;
    EXPECT_FALSE(coordinator.didFinishInitial());
    window.userResize(450);
    EXPECT_EQ(window.content.height, 520);
    EXPECT_EQ(scheduler.pendingCount(), 0u) << "never tried again";
}

TEST_F(SettingsWindowFrameTest, ChangesWithinOnePointAreLeftAlone)
{
    // The target is 520 by 520. The window is off by 0.5 and 0.8 and the observable by 0.8, all
    // less than a point, so neither is written.
    window.content = {520.5, 519.2};
    height.set(520.8);
    coordinator.apply();
    EXPECT_EQ(window.setContentSizeCalls, 0);
    EXPECT_EQ(height.get(), 520.8);
}

TEST_F(SettingsWindowFrameTest, TheFirstSizingDoesNothingOnceTheCoordinatorIsGone)
{
    test::ManualScheduler own;
    {
        SettingsWindowFrameCoordinator shortLived(window, height, own);
        // Replaces the fixture's handler, so that sizing by shortLived doesn't also run apply() on
        // the fixture's own coordinator.
        window.onResize = [] {};
        shortLived.apply();
        ASSERT_EQ(own.pendingCount(), 1u);
    }
    const auto maximum = window.maximum;
    // The destructor has withdrawn the task, so advancing the clock finds nothing to run.
    EXPECT_EQ(own.pendingCount(), 0u);
    own.advance(SettingsWindowFrameCoordinator::kFirstSizingDelay);
    EXPECT_EQ(window.maximum, maximum);
}

} // namespace
} // namespace tolm::screens
