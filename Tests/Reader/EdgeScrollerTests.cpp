/*
 * Drives the EdgeScroller against a fake page host that records scripts and fade requests and lets
 * a test answer them by hand. The usual path is bind a page, activate its bridge, answer that
 * script with true, then feed metrics; after that, scroll calls turn into command scripts and
 * metrics turn into the knob's state. One command runs at a time, and answering it is what
 * releases a waiting one. Metrics carry a version and an action number, which decide whether they
 * count and whether they may move the knob.
 */
#include "Reader/EdgeScroller.hpp"

#include "Support/FakeReadingPageHost.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace tolm::reader {
namespace {

// Prefix of a scroll command's script. The leading && makes the script evaluate harmlessly to
// undefined in a page that has no such object.
constexpr char kCommand[] = "window.tolmmarkdownNativeScrollbar && window.tolmmarkdownNativeScrollbar.command(";

class EdgeScrollerTest : public ::testing::Test {
protected:
    // A bound, active page whose first metrics (version 1) are in.
    void activate(ReadingScrollMetrics first = {0, 400, 1000, 1, 0})
    {
        // The order matters: binding names the page, activation sends the script, and the answer
        // must be in before metrics are accepted.
        scroller.bindPage("P");
        scroller.activateBridge("P");
        ASSERT_TRUE(host.answer("window.tolmmarkdownNativeScrollbar && window.tolmmarkdownNativeScrollbar.activate(",
                                true));
        scroller.applyMetrics("P", first);
    }
    std::vector<std::string> commands() const { return host.scriptsStartingWith(kCommand); }
    // Spells out the exact script expected: page, version of the metrics it was made for, running
    // number, kind and value. For example, command(1, 3, "page", "2.0") ends in
    // ("P",1,3,"page",2.0).
    static std::string command(std::int64_t version, std::int64_t number, const char* kind, const char* value)
    {
        return std::string(kCommand) + "\"P\"," + std::to_string(version) + "," + std::to_string(number) + ",\"" +
               kind + "\"," + value + ")";
    }

    test::FakeReadingPageHost host;
    EdgeScroller scroller{host};
};

TEST_F(EdgeScrollerTest, ClicksWhileACommandRunsAddUpIntoOne)
{
    activate();
    scroller.scrollBy("page", 1);
    scroller.scrollBy("page", 1);
    scroller.scrollBy("page", 1);
    EXPECT_EQ(commands(), (std::vector<std::string>{command(1, 1, "page", "1.0")}));
    ASSERT_TRUE(host.answer(kCommand, std::monostate{}));
    // The second and third clicks were summed while the first ran, so one command of 2.0 pages
    // follows. It bears number 3, not 2, since each click takes a number even when it is merged.
    EXPECT_EQ(commands(), (std::vector<std::string>{command(1, 1, "page", "1.0"), command(1, 3, "page", "2.0")}));
}

TEST_F(EdgeScrollerTest, AWaitingCommandOfAnotherKindIsReplaced)
{
    activate();
    scroller.scrollBy("line", 1);  // in flight
    scroller.scrollBy("line", 1);  // waiting
    scroller.scrollBy("page", -1);
    scroller.scrollToFraction(0.5);
    ASSERT_TRUE(host.answer(kCommand, std::monostate{}));
    // Only the newest kind survives the wait. The four calls took the numbers 1 to 4, so the
    // fraction goes out as number 4 and the waiting line and page steps are lost.
    EXPECT_EQ(commands().back(), command(1, 4, "fraction", "0.5"));
}

TEST_F(EdgeScrollerTest, StaleMetricsAreIgnoredAndANewGeometryVoidsTheWaitingCommand)
{
    // Metrics are listed as top, height, total, version and action, so this page starts at version
    // 4 and action 8.
    activate({0, 400, 1000, 4, 8});
    // Three reports to ignore: an older version (3 before 4), an older action in the same version
    // (7 before 8), and another page, however high its numbers.
    scroller.applyMetrics("P", {100, 400, 1000, 3, 9});
    scroller.applyMetrics("P", {100, 400, 1000, 4, 7});
    scroller.applyMetrics("Q", {100, 400, 1000, 9, 9});
    EXPECT_EQ(scroller.metrics()->top, 0);

    scroller.scrollBy("page", 1);
    scroller.scrollBy("page", 1);  // waiting
    // Version 5 arrives while the second click waits. Its command was built for version 4, so it
    // must not be sent when the running one is answered.
    scroller.applyMetrics("P", {0, 500, 1000, 5, 8});
    ASSERT_TRUE(host.answer(kCommand, std::monostate{}));
    EXPECT_EQ(commands().size(), 1U) << "the command made for version 4 was dropped";
}

TEST_F(EdgeScrollerTest, KnobFollowsTheClampedTop)
{
    const auto reported = ReadingScrollMetrics::fromMessage(
        nlohmann::json{{"top", 900}, {"height", 400}, {"total", 1000}, {"version", 1}, {"action", 0}});
    ASSERT_TRUE(reported);
    activate(*reported);
    // A page of 1000 seen through 400 can scroll by 600 at most, so the reported top of 900 is cut
    // to 600. The value is then 600 / 600 = 1 and the proportion 400 / 1000 = 0.4.
    EXPECT_EQ(scroller.metrics()->top, 600);
    EXPECT_DOUBLE_EQ(scroller.scroller().value, 1);
    EXPECT_DOUBLE_EQ(scroller.scroller().proportion, 0.4);
    EXPECT_TRUE(scroller.scroller().visible);
    EXPECT_TRUE(scroller.scroller().enabled);

    // Height equals total, so the scrollable range is zero; the value has to be 0 here and not the
    // result of dividing by zero.
    scroller.applyMetrics("P", {0, 1000, 1000, 2, 0});
    EXPECT_DOUBLE_EQ(scroller.scroller().value, 0);
    EXPECT_FALSE(scroller.scroller().visible) << "nothing to scroll (overlay style)";

    scroller.setOverlayStyle(false);
    // The classic style keeps its bar on show even with nothing to scroll, but disabled, and still
    // takes its width from the page.
    EXPECT_TRUE(scroller.scroller().visible);
    EXPECT_FALSE(scroller.scroller().enabled);
    EXPECT_TRUE(scroller.narrowsPage());
}

TEST_F(EdgeScrollerTest, WhileTheUserIsAheadMetricsMoveTheSizeNotTheKnob)
{
    activate();
    scroller.trackingChanged(true);
    scroller.scrollToFraction(0.9);  // command 1, not yet carried out
    // Action 0 says the page has not yet carried out command 1. The proportion follows at once
    // (500 / 1000), but the knob ignores the top of 100, which would pull it to 0.2 under the
    // user's hand.
    scroller.applyMetrics("P", {100, 500, 1000, 1, 0});
    EXPECT_DOUBLE_EQ(scroller.scroller().proportion, 0.5);
    EXPECT_DOUBLE_EQ(scroller.scroller().value, 0);
    scroller.applyMetrics("P", {450, 500, 1000, 1, 1});
    // Action 1 has caught up with the command, so the reported top counts again: 450 / (1000 -
    // 500) = 0.9.
    EXPECT_DOUBLE_EQ(scroller.scroller().value, 0.9);
}

TEST_F(EdgeScrollerTest, OverlayScrollerFadesAfterActivityUnlessHeldOrPointedAt)
{
    activate();
    EXPECT_TRUE(scroller.scroller().visible) << "the first metrics of a scrollable page show it";
    EXPECT_EQ(host.fadeScheduled, EdgeScroller::kFadeDelay);
    host.fadeScheduled.reset();  // the timer fired
    scroller.fadeDue();
    EXPECT_EQ(host.fadeOuts, 1);
    // Fading takes two steps: fadeDue starts the fade on the host, and the scroller is hidden once
    // the host reports its end.
    scroller.fadeOutFinished();
    EXPECT_FALSE(scroller.scroller().visible);

    scroller.pointerAtEdgeChanged(true);
    EXPECT_TRUE(scroller.scroller().visible);
    EXPECT_FALSE(host.fadeScheduled) << "no fade while the pointer rests at the edge";
    scroller.pointerAtEdgeChanged(false);
    EXPECT_TRUE(host.fadeScheduled);

    scroller.trackingChanged(true);
    // Holding the knob withdraws the fade that was scheduled when the pointer left the edge.
    EXPECT_FALSE(host.fadeScheduled);
    scroller.fadeDue();
    EXPECT_EQ(host.fadeOuts, 1) << "a stale fade does nothing while the knob is held";
}

TEST_F(EdgeScrollerTest, TheDiagramViewerHidesTheScroller)
{
    activate();
    scroller.setMermaidViewerPresented(true);
    EXPECT_FALSE(scroller.scroller().visible);
    EXPECT_FALSE(host.fadeScheduled);
    // New metrics normally show the overlay scroller, so this checks that they cannot bring it
    // back over the viewer.
    scroller.applyMetrics("P", {50, 400, 1000, 1, 0});
    EXPECT_FALSE(scroller.scroller().visible);
    scroller.setOverlayStyle(false);
    scroller.setMermaidViewerPresented(false);
    // The style changed while the viewer was open; closing it applies the classic style, which is
    // visible without any new activity.
    EXPECT_TRUE(scroller.scroller().visible);
}

TEST_F(EdgeScrollerTest, WithClassicScrollBarsAnArticleReplacedInPlaceKeepsThePageNarrowed)
{
    scroller.setOverlayStyle(false);
    activate();
    ASSERT_TRUE(scroller.narrowsPage());

    // Another article in the same page: no widening before its bridge answers.
    scroller.bindPage("Q");
    // Widening here and narrowing again after the answer would lay the article out twice, so the
    // state carries over from P to Q.
    EXPECT_TRUE(scroller.narrowsPage());
    scroller.activateBridge("Q");
    ASSERT_TRUE(
        host.answer("window.tolmmarkdownNativeScrollbar && window.tolmmarkdownNativeScrollbar.activate(", true));
    EXPECT_TRUE(scroller.narrowsPage());

    // A page that declines the bridge shows its own scroll bar.
    scroller.bindPage("R");
    scroller.activateBridge("R");
    ASSERT_TRUE(
        host.answer("window.tolmmarkdownNativeScrollbar && window.tolmmarkdownNativeScrollbar.activate(", false));
    EXPECT_FALSE(scroller.narrowsPage());

    // A new page (none bound in between) starts with its own scroll bar.
    activate();
    // An empty name unbinds the page. That breaks the link between P and S, so S does not inherit
    // the narrowing as Q did.
    scroller.bindPage("");
    EXPECT_FALSE(scroller.narrowsPage());
    scroller.bindPage("S");
    EXPECT_FALSE(scroller.narrowsPage());
}

TEST_F(EdgeScrollerTest, APageThatRefusesTheBridgeIsDeactivatedAndLateAnswersAreVoid)
{
    scroller.bindPage("P");
    scroller.activateBridge("P");
    scroller.bindPage("Q");
    ASSERT_TRUE(host.answer("window.tolmmarkdownNativeScrollbar && window.tolmmarkdownNativeScrollbar.activate(", true));
    // The answer is true, yet it came from the script sent for P, and Q was bound since; accepting
    // it would mark Q active without its consent.
    EXPECT_FALSE(scroller.bridgeActive()) << "the answer belonged to the previous binding";

    scroller.activateBridge("Q");
    // The answer must be the boolean true; a string is a refusal, even one that would count as
    // true in a script.
    ASSERT_TRUE(host.answer("window.tolmmarkdownNativeScrollbar && window.tolmmarkdownNativeScrollbar.activate(",
                            std::string("yes")));
    EXPECT_FALSE(scroller.bridgeActive());
    // After the refusal the scroller sends a second activate script with false, so the page does
    // not stay half switched over.
    EXPECT_EQ(host.evaluations.back().script,
              "window.tolmmarkdownNativeScrollbar && window.tolmmarkdownNativeScrollbar.activate(\"Q\",false)");
    // Metrics from a page whose bridge is not active must not make the scroller appear.
    scroller.applyMetrics("Q", {0, 400, 1000, 1, 0});
    EXPECT_FALSE(scroller.scroller().visible);
}

} // namespace
} // namespace tolm::reader
