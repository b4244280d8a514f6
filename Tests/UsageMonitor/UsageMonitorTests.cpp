/*
 * Drives real workspace sessions with a UsageMonitor attached and checks which usage events reach
 * a recording sink. The fixture replaces time, folders, file watching and the clipboard with
 * fakes, so ticks and pauses run only when a test advances the scheduler. Events travel from a
 * session change or a tick through the monitor to the shared analytics and on to the sink. The
 * windows of a test share one analytics object, one scheduler and one usage session, which lets
 * the tests check reporting across windows.
 */
#include "Session/DocumentOpener.hpp"
#include "Session/DocumentWatching.hpp"
#include "Session/SidebarState.hpp"
#include "Session/SourceEditing.hpp"
#include "UsageMonitor/AnalyticsUsageRecorder.hpp"
#include "UsageMonitor/UsageMonitor.hpp"

#include "Session/FindAndReplace.hpp"
#include "Support/TemporaryFolder.hpp"
#include "Services/PreferenceStore.hpp"
#include "Services/ReadingPositionStore.hpp"
#include "Services/RecentStore.hpp"
#include "Session/WorkspaceSession.hpp"
#include "Support/DefaultsFixture.hpp"
#include "Support/FakeDocumentWatching.hpp"
#include "Support/FakeFolderServices.hpp"
#include "Support/FakeTextClipboard.hpp"
#include "Support/ManualScheduler.hpp"
#include "Support/ServicesFixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace tolm {
namespace {

using namespace std::chrono_literals;
using usage::UsageMonitor;

// SetUp builds the shared services and starts a usage session, openWindow adds a session with a
// running monitor, show opens a document in it, and wait lets time pass and collects what was
// sent.
class UsageMonitorTests : public test::DefaultsFixture {
protected:
    struct Window {
        std::unique_ptr<session::WorkspaceSession> session;
        // Not owned: the session holds the monitor, so this pointer dies with it.
        UsageMonitor* monitor = nullptr;
    };

    void SetUp() override
    {
        // Must come first, since the stores and the analytics below are built on *defaults.
        DefaultsFixture::SetUp();
        preferences = std::make_unique<services::PreferenceStore>(*defaults);
        positions = std::make_unique<services::ReadingPositionStore>(*defaults);
        recents = std::make_unique<services::RecentStore>(*defaults);
        analytics = std::make_unique<usage::UsageAnalytics>(
            *defaults, usage::UsageEnvironment::current(), [this] { return wallClock; },
            sink, scheduler);
        analytics->setEnabled(true);
        // Starts the usage session before any window exists. Whatever this sends is already in the
        // sink, so tests clear the sink before they compare names.
        analytics->sessionStarted("empty", true);
        recorder = std::make_unique<usage::AnalyticsUsageRecorder>(*analytics, [] { return std::nullopt; });
        doc = files.write("doc.md", "# Doc\n");
        other = files.write("other.md", "# Other\n");
    }

    Window& openWindow()
    {
        auto window = std::make_unique<Window>();
        // The factory below captures this reference. It stays valid when windows grows, because
        // the vector moves the unique_ptr and not the Window it points to.
        Window& made = *window;
        made.session = std::make_unique<session::WorkspaceSession>(session::SessionServices{
            .preferences = *preferences,
            .readingPositions = *positions,
            .recents = *recents,
            .scheduler = scheduler,
            .usage = *recorder,
            .clipboard = clipboard,
            .makeUsageMonitor =
                [this, &made](session::WorkspaceSession& session) {
                    auto monitor = std::make_unique<UsageMonitor>(
                        session, UsageMonitor::Environment{scheduler, *analytics, [this] { return appActive; },
                                                           [this](const std::string&) { return sidebarCount; },
                                                           [this] { return findCount; }, &machineAwake});
                    // Saved before ownership passes to the session. The start call below relies on
                    // this having run while the session was being constructed.
                    made.monitor = monitor.get();
                    return monitor;
                },
            .makeFolderServices =
                [](session::WorkspaceSession&) { return std::make_unique<test::FakeFolderServices>(); },
            .makeDocumentWatching =
                [](session::WorkspaceSession&) { return std::make_unique<test::FakeDocumentWatching>(); },
        });
        made.monitor->start();
        made.monitor->setSurfaceVisible(true);
        windows.push_back(std::move(window));
        return made;
    }

    void show(Window& window, const std::filesystem::path& url)
    {
        // The source given here comes back later as open_source in readingEngaged.
        window.session->documentOpener().openDocument(url, true, std::nullopt, false, std::string("sidebar"));
        // Loading is queued on the manual scheduler, so without this the document would not be
        // open when show returns.
        scheduler.runAllBackgroundJobs();
    }

    // Lets the one-second tick run for this long; returns the names of the events sent meanwhile.
    std::vector<std::string> wait(std::chrono::milliseconds duration)
    {
        sink->events.clear();
        scheduler.advance(duration);
        return sink->names();
    }

    std::size_t engagements() const
    {
        return static_cast<std::size_t>(std::count(sink->names().begin(), sink->names().end(), "readingEngaged"));
    }

    test::TemporaryFolder files;
    std::unique_ptr<services::PreferenceStore> preferences;
    std::unique_ptr<services::ReadingPositionStore> positions;
    std::unique_ptr<services::RecentStore> recents;
    std::shared_ptr<test::RecordingUsageSink> sink = std::make_shared<test::RecordingUsageSink>();
    // Stays fixed while tests run; only the scheduler's time moves.
    platform::SystemTime wallClock = platform::SystemTime(std::chrono::hours(24 * 365 * 55));
    std::unique_ptr<usage::UsageAnalytics> analytics;
    std::unique_ptr<usage::AnalyticsUsageRecorder> recorder;
    test::ManualScheduler scheduler;
    test::FakeTextClipboard clipboard;
    // Members are destroyed in reverse order, so the windows go before the stores, recorder,
    // scheduler and clipboard that their sessions were given.
    std::vector<std::unique_ptr<Window>> windows;
    // The monitor reads this and the two counts below through callbacks, so a plain assignment in
    // a test is enough to change what it sees.
    bool appActive = true;
    sigc::signal<void(bool)> machineAwake;
    std::int64_t sidebarCount = 0;
    std::int64_t findCount = 0;
    std::filesystem::path doc;
    std::filesystem::path other;
};

TEST_F(UsageMonitorTests, ReadingTimeIsBankedAcrossEditingAndSentOnce)
{
    Window& window = openWindow();
    show(window, doc);
    EXPECT_TRUE(wait(29s).empty());
    window.session->sourceEditing().interaction.set(session::DocumentInteraction::editing);
    EXPECT_TRUE(wait(10s).empty());
    window.session->sourceEditing().interaction.set(session::DocumentInteraction::reading);
    // The first tick back starts the new stretch; the next reaches 30 s.
    sink->events.clear();
    scheduler.advance(1s);
    EXPECT_TRUE(sink->events.empty());
    scheduler.advance(1s);
    ASSERT_EQ(sink->names(), std::vector<std::string>{"readingEngaged"});
    const auto& properties = sink->events[0].properties;
    EXPECT_EQ(properties.at("open_source"), usage::UsageValue::text("sidebar"));
    EXPECT_EQ(properties.at("document_context"), usage::UsageValue::text("user"));
    EXPECT_EQ(properties.at("workspace_mode"), usage::UsageValue::text("single_file"));
    // Once sent, the event does not repeat, however long the reading goes on.
    EXPECT_TRUE(wait(120s).empty());
}

TEST_F(UsageMonitorTests, NothingCountsWhileTheWindowOrTheMachineIsAway)
{
    Window& window = openWindow();
    show(window, doc);
    // No signal goes with this change; the monitor has to notice it by asking. Sleep, in contrast,
    // is announced through machineAwake.
    appActive = false;
    EXPECT_TRUE(wait(60s).empty());
    appActive = true;
    window.monitor->setSurfaceVisible(false);
    EXPECT_TRUE(wait(60s).empty());
    window.monitor->setSurfaceVisible(true);
    // Screens sleeping every 10 s: the stretches are banked.
    for (int round = 0; round < 3; ++round) {
        wait(10s);
        machineAwake.emit(false);
        wait(5s);
        machineAwake.emit(true);
    }
    wait(3s);
    // No stretch above exceeds 10 s, so 30 s is reached only if sleeping keeps what was banked.
    // The clock is asked because wait() empties the sink on each call, and the event may have gone
    // out in an earlier one.
    EXPECT_TRUE(window.monitor->clock().didEngage);
}

TEST_F(UsageMonitorTests, ADocumentShownAgainIsNotReportedTwiceInOneUsageSession)
{
    Window& window = openWindow();
    show(window, doc);
    wait(31s);
    window.session->document.set(std::nullopt);
    // One tick lets the monitor see that the document is gone and drop its clock.
    wait(1s);
    EXPECT_EQ(window.monitor->clockPath(), std::nullopt);
    show(window, doc);
    // Showing the document again starts a fresh clock. It engages a second time below, but no
    // event follows, because this document was already reported in the usage session.
    EXPECT_FALSE(window.monitor->clock().didEngage);
    EXPECT_TRUE(wait(40s).empty());
    EXPECT_TRUE(window.monitor->clock().didEngage);

    // A second window on the same document, in the same usage session.
    Window& second = openWindow();
    // This window has a monitor and clock of its own, so the memory of what was reported must lie
    // outside them.
    show(second, doc);
    EXPECT_TRUE(wait(40s).empty());
    // Another document is reported.
    show(second, other);
    EXPECT_EQ(wait(40s), std::vector<std::string>{"readingEngaged"});
}

TEST_F(UsageMonitorTests, ReloadingKeepsTheClock)
{
    Window& window = openWindow();
    show(window, doc);
    wait(20s);
    window.session->documentOpener().openDocument(doc, false, std::nullopt, true, std::nullopt);
    scheduler.runAllBackgroundJobs();
    // 20 s before the reload and 11 s after make 31 s. Had the reload reset the clock, 11 s would
    // be too short for an event.
    EXPECT_EQ(wait(11s), std::vector<std::string>{"readingEngaged"});
}

TEST_F(UsageMonitorTests, SearchesAreReportedOncePausedAndOnlyWhereThePageDoesNotReportThem)
{
    Window& window = openWindow();
    show(window, doc);
    sidebarCount = 3;
    // The queries come 100 ms apart, quicker than the pause that counts as a finished search.
    for (const char* query : {"n", "no", "not", "note"}) {
        window.session->sidebarState().sidebarQuery.set(query);
        scheduler.advance(100ms);
    }
    sink->events.clear();
    // 400 ms have now passed since the last query was set, and the single event must fall in the
    // final 300 of them.
    scheduler.advance(300ms);
    ASSERT_EQ(sink->names(), std::vector<std::string>{"searchUsed"});
    EXPECT_EQ(sink->events[0].properties.at("scope"), usage::UsageValue::text("sidebar"));
    // A query of nothing but spaces is no search.
    window.session->sidebarState().sidebarQuery.set("  ");
    EXPECT_TRUE(wait(1s).empty());

    findCount = 2;
    // While the document is being read, the monitor stays silent about find queries; it reports
    // them only during editing, as the next steps show.
    window.session->findAndReplace().findQuery.set("doc");
    EXPECT_TRUE(wait(1s).empty());
    window.session->sourceEditing().interaction.set(session::DocumentInteraction::editing);
    window.session->findAndReplace().findQuery.set("docs");
    const auto sent = wait(1s);
    ASSERT_EQ(sent, std::vector<std::string>{"searchUsed"});
    EXPECT_EQ(sink->events[0].properties.at("scope"), usage::UsageValue::text("document"));
}

TEST_F(UsageMonitorTests, ConflictsAndTheOnboardingSheetAreReportedOncePerShowing)
{
    Window& window = openWindow();
    sink->events.clear();
    // The second conflict repeats the first and belongs to the same showing. The reloaded notice
    // ends it, so the last conflict counts anew: four notices, two events.
    for (const auto& notice : {session::DiskNotice::conflict("a.md"), session::DiskNotice::conflict("a.md"),
                               session::DiskNotice::reloaded("a.md"), session::DiskNotice::conflict("a.md")}) {
        window.session->documentWatching().diskNotice.set(notice);
    }
    EXPECT_EQ(sink->names(), (std::vector<std::string>{"featureUsed", "featureUsed"}));

    sink->events.clear();
    window.monitor->onboardingShown();
    // Still the same showing, as nothing has hidden the sheet yet.
    window.monitor->onboardingShown();
    window.monitor->onboardingHidden();
    // The stored preference decides the entry value: first_run before onboarding was completed,
    // replay after.
    preferences->setHasCompletedOnboarding(true);
    window.monitor->onboardingShown();
    ASSERT_EQ(sink->names(), (std::vector<std::string>{"onboardingShown", "onboardingShown"}));
    EXPECT_EQ(sink->events[0].properties.at("entry"), usage::UsageValue::text("first_run"));
    EXPECT_EQ(sink->events[1].properties.at("entry"), usage::UsageValue::text("replay"));
}

TEST_F(UsageMonitorTests, AClosedWindowsTickAndPausedSearchDoNothing)
{
    Window& window = openWindow();
    show(window, doc);
    window.session->sidebarState().sidebarQuery.set("doc");
    // Destroys the session and its monitor while a tick and a paused search are still pending. The
    // window reference dangles from here on and must not be used.
    windows.clear();
    // The signal outlives the monitor, so emitting it checks that the monitor's handler went away
    // with it.
    machineAwake.emit(false);
    EXPECT_TRUE(wait(60s).empty());
    // Silence alone could mean that leftover jobs run and do nothing; an empty queue shows that
    // the tick and the search were cancelled or have run out.
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

} // namespace
} // namespace tolm
