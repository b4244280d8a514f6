/*
 * Checks that changes to a watched file lead to one callback after a quiet period, and that
 * stopping or destroying the monitor silences it. Real file events arrive through a GLib main
 * context of the test's own and post work to a manual scheduler. A test therefore writes, delivers
 * the events, advances virtual time and then reads the counter.
 */
#include "Session/DiskChangeMonitor.hpp"

#include "Platform/AtomicFileWrite.hpp"
#include "Support/ManualScheduler.hpp"
#include "Support/TemporaryFolder.hpp"

#include <glib.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>

namespace tolm::session {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::TemporaryFolder;

// The watcher delivers inotify events on a private main context; the settle
// delay runs on virtual time.
class DiskChangeMonitorTest : public ::testing::Test {
protected:
    // The context must be the thread default before SetUp() makes the monitor. The destructor
    // drops the monitor by hand, because members are destroyed after its body and the monitor
    // would outlive the context.
    DiskChangeMonitorTest() : context(g_main_context_new()) { g_main_context_push_thread_default(context); }
    ~DiskChangeMonitorTest() override
    {
        monitor.reset();
        g_main_context_pop_thread_default(context);
        g_main_context_unref(context);
    }

    void SetUp() override
    {
        file = folder.write("notes.md", "# Notes\n");
        monitor = std::make_unique<DiskChangeMonitor>(scheduler, [this] { ++checks; });
    }

    // Delivers the watcher's events and the hop they post. inotify queues an
    // event within the write that caused it; the deadline only stops a broken
    // watcher from hanging the test.
    void deliverEvents()
    {
        const gint64 deadline = g_get_monotonic_time() + 5 * G_USEC_PER_SEC;
        // Waits until an event has put something on the scheduler; the loop after it takes
        // whatever else is ready, and runPosted() then lets the settle delay begin.
        while (scheduler.pendingCount() == 0 && g_get_monotonic_time() < deadline) {
            g_main_context_iteration(context, FALSE);
        }
        while (g_main_context_iteration(context, FALSE)) {
        }
        scheduler.runPosted();
    }

    void append(const std::string& text) { std::ofstream(file, std::ios::app) << text; }

    GMainContext* context;
    test::ManualScheduler scheduler;
    TemporaryFolder folder;
    fs::path file;
    std::unique_ptr<DiskChangeMonitor> monitor;
    int checks = 0;
};

TEST_F(DiskChangeMonitorTest, ABurstOfWritesIsCheckedOnceAfterTheLastSettles)
{
    monitor->watch(file);
    for (int write = 0; write < 3; ++write) {
        append("more\n");
        deliverEvents();
        EXPECT_TRUE(monitor->checkPending());
        scheduler.advance(100ms);
    }
    EXPECT_EQ(checks, 0);
    // The last write is already 100 ms old here, so this stops 1 ms short of the full delay and
    // the next step completes it.
    scheduler.advance(DiskChangeMonitor::kSettleDelay - 100ms - 1ms);
    EXPECT_EQ(checks, 0);
    scheduler.advance(1ms);
    EXPECT_EQ(checks, 1);
    EXPECT_FALSE(monitor->checkPending());
    scheduler.advance(10s);
    EXPECT_EQ(checks, 1);
}

TEST_F(DiskChangeMonitorTest, AnAtomicReplaceIsSeenAndTheNewFileStaysWatched)
{
    monitor->watch(file);
    // Each save puts a new inode under the name, so the second round passes only if the watch
    // follows the path and not the first file.
    for (int save = 1; save <= 2; ++save) {
        ASSERT_TRUE(platform::writeFileAtomically(file, "# Saved " + std::to_string(save) + "\n"));
        deliverEvents();
        scheduler.advance(1s);
        EXPECT_EQ(checks, save);
    }
}

TEST_F(DiskChangeMonitorTest, StoppingDropsThePendingCheckAndFurtherEvents)
{
    monitor->watch(file);
    append("x");
    deliverEvents();
    monitor->stop();
    EXPECT_FALSE(monitor->checkPending());
    append("y");
    // deliverEvents() would not do here: with nothing reaching the scheduler, it would wait out
    // its deadline of five seconds.
    while (g_main_context_iteration(context, FALSE)) {
    }
    scheduler.runPosted();
    scheduler.advance(1s);
    EXPECT_EQ(checks, 0);
    EXPECT_EQ(monitor->watchState(), platform::DocumentWatcher::State::idle);
}

TEST_F(DiskChangeMonitorTest, AFileThatCannotBeWatchedIsCheckedAfterTheDelay)
{
    monitor->watch(folder.path() / "gone.md");
    EXPECT_EQ(checks, 0);  // never inside watch()
    scheduler.runPosted();
    scheduler.advance(DiskChangeMonitor::kSettleDelay);
    EXPECT_EQ(checks, 1);
}

TEST_F(DiskChangeMonitorTest, NothingRunsAfterTheMonitorIsGone)
{
    monitor->watch(file);
    append("x");
    deliverEvents();
    // The settle delay is still running at this point, and it must not call back once the monitor
    // is destroyed.
    monitor.reset();
    scheduler.advance(1s);
    EXPECT_EQ(checks, 0);
}

} // namespace
} // namespace tolm::session
