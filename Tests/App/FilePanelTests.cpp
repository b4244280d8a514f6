/*
 * Checks how the file panel's width follows dragging, sliding and a change of document, without
 * any window. The fixture's layout gets a scheduler that the tests advance by hand, so a slide
 * moves on only when a test lets time pass. Widths signalled by the layout are gathered in a list,
 * and its requests to hide the panel are counted. The divider, which turns a drag into clamped
 * widths or a collapse, is also tested alone through plain callbacks.
 */
#include "App/FilePanelLayout.hpp"
#include "Support/ManualScheduler.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace tolm::app {
namespace {

using namespace std::chrono_literals;

class FilePanelTest : public ::testing::Test {
protected:
    FilePanelTest()
    {
        // Connected in the constructor's body, when the list already exists; widths set while the
        // layout was being constructed are not in it.
        layout.width().signalChanged().connect([this](double width) { widths.push_back(width); });
    }

    // Declared before the layout, which is constructed with it, and therefore destroyed after it.
    test::ManualScheduler scheduler;
    int hides = 0;
    FilePanelLayout layout{scheduler, [this] { ++hides; }};
    std::vector<double> widths;
};

TEST(FilePanelDividerTest, ADragReportsClampedWidthsAndCollapsesOncePerDrag)
{
    struct Report {
        std::vector<double> widths;
        int collapses = 0;
        int ends = 0;
    };
    // The translations are the successive totals of one drag, not steps to be added up. In the
    // last case they mean 155, 170, 150 and 260: the first collapses, 170 is raised to 200, 150 is
    // passed over because this drag has already collapsed, and 260 is reported as it is.
    struct Case {
        const char* name;
        bool canCollapse;
        std::vector<double> translations;
        std::vector<double> widths;
        int collapses;
    };
    const std::vector<Case> cases{
        {"-60 from 250 is clamped up to 200", true, {-60}, {200}, 0},
        {"-95 from 250 collapses and reports nothing", true, {-95}, {}, 1},
        {"+200 from 250 is clamped down to 380", true, {200}, {380}, 0},
        {"without collapse the panel keeps 200", false, {-95, -240}, {200, 200}, 0},
        {"back above 160 reports again, a second crossing does not collapse", true,
         {-95, -80, -100, 10},
         {200, 260},
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new divider for each case, because it remembers a collapse until the drag ends.
        FilePanelDivider divider;
        Report report;
        const FilePanelDivider::Callbacks callbacks{
            [&](double width) { report.widths.push_back(width); }, [&] { ++report.collapses; }, [&] { ++report.ends; }};
        for (const double translation : c.translations) {
            divider.dragChanged(250, c.canCollapse, translation, callbacks);
        }
        divider.dragEnded(callbacks);
        EXPECT_EQ(report.widths, c.widths);
        EXPECT_EQ(report.collapses, c.collapses);
        EXPECT_EQ(report.ends, 1);
    }
}

TEST_F(FilePanelTest, ShowingSlidesToTheWidthExactlyAt350MillisecondsAndLeavesNoTimer)
{
    layout.appear(false);
    EXPECT_EQ(layout.width().get(), 0);
    // Drops what appear() may have signalled, so that the list holds the slide alone.
    widths.clear();

    layout.animate(true, false);
    EXPECT_TRUE(layout.motion().isRunning());
    scheduler.advance(175ms);
    ASSERT_FALSE(widths.empty());
    // Halfway in time is halfway in width on the smoothstep curve, give or take one frame.
    EXPECT_NEAR(widths.back(), 125, 12);
    EXPECT_LT(widths.back(), 250);
    scheduler.advance(175ms);
    EXPECT_EQ(layout.width().get(), 250);
    EXPECT_FALSE(layout.motion().isRunning());
    EXPECT_EQ(scheduler.pendingCount(), 0u);
    // Strictly rising widths mean that the slide neither repeats a value nor overshoots and comes
    // back.
    for (std::size_t i = 1; i < widths.size(); ++i) {
        EXPECT_GT(widths[i], widths[i - 1]);
    }
}

TEST_F(FilePanelTest, ANewRunStartsFromTheWidthReachedAndSmallMovesStartNothing)
{
    layout.animate(false, false);
    scheduler.advance(100ms);
    const double reached = layout.width().get();
    EXPECT_GT(reached, 0);
    EXPECT_LT(reached, 250);
    layout.animate(true, false);
    scheduler.advance(16ms);
    // Turned back from where it was, not from 0 or 250.
    EXPECT_GT(layout.width().get(), reached - 1);
    scheduler.advance(350ms);
    EXPECT_EQ(layout.width().get(), 250);

    widths.clear();
    // The panel is already at its target, so there is nothing to run and nothing to signal.
    layout.animate(true, false);
    EXPECT_FALSE(layout.motion().isRunning());
    EXPECT_TRUE(widths.empty());
}

TEST_F(FilePanelTest, HidingAndShowingAgainBeforeTheFirstFrameLeavesThePanelShown)
{
    layout.animate(false, false);
    layout.animate(true, false);
    scheduler.advance(1s);
    EXPECT_EQ(layout.width().get(), 250);
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

TEST_F(FilePanelTest, ReducedMotionAndADragJumpAndACollapseHidesThePanelAtOnce)
{
    layout.animate(false, true);
    // Exactly one signal: the jump has no widths in between.
    EXPECT_EQ(widths, std::vector<double>{0});
    EXPECT_EQ(scheduler.pendingCount(), 0u);
    layout.animate(true, true);
    EXPECT_EQ(layout.width().get(), 250);

    widths.clear();
    layout.dragChanged(true, 40);
    EXPECT_EQ(layout.width().get(), 290);
    // Counted from the 250 where the drag began, this is 130 and below the collapse limit of 160.
    // Counted from the present 290 it would be 170 and would not collapse.
    layout.dragChanged(true, -120);
    EXPECT_EQ(hides, 1);
    // The session turned the sidebar off: the panel goes at once while the drag runs.
    layout.animate(false, false);
    EXPECT_EQ(layout.width().get(), 0);
    EXPECT_FALSE(layout.motion().isRunning());
    layout.dragEnded();
    EXPECT_FALSE(layout.dragging());
    // The collapse reported no width, so the last one dragged to stays the preferred one.
    EXPECT_EQ(layout.preferred(), 290);

    // Shown again, it slides back to the last width.
    layout.animate(true, false);
    scheduler.advance(350ms);
    EXPECT_EQ(layout.width().get(), 290);
}

TEST_F(FilePanelTest, ANewDocumentGivesAPanelThatShouldShowItsWidthBack)
{
    layout.appear(false);
    layout.documentChanged(false);
    EXPECT_EQ(layout.width().get(), 0);
    // The width is back without the scheduler being advanced, so this is a jump and not a slide.
    layout.documentChanged(true);
    EXPECT_EQ(layout.width().get(), 250);
}

} // namespace
} // namespace tolm::app
