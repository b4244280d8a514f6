/*
 * Checks a scheduler that runs callbacks on a GLib main context and hands background work to other
 * threads. Each scheduling call returns a task that owns the pending callback; tests keep it in a
 * local, since dropping, cancelling or overwriting it takes the callback back. Nothing runs on the
 * context until the test iterates it, with drain() for what is ready now or spinUntil() when a
 * timer or worker must come first.
 */
#include "Platform/MainContext.hpp"

#include <glib.h>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace tolm::platform {
namespace {

using namespace std::chrono_literals;

// Each test owns a private main context, so only what it schedules runs.
class MainContextSchedulerTest : public ::testing::Test {
protected:
    MainContextSchedulerTest() : context(g_main_context_new()), scheduler(std::make_unique<MainContextScheduler>(context))
    {
    }
    ~MainContextSchedulerTest() override
    {
        // By now the test's local tasks are gone, so no callback of theirs can run on dead locals.
        // Draining clears what is still ready before the context is let go.
        scheduler.reset();
        while (g_main_context_iteration(context, FALSE)) {
        }
        g_main_context_unref(context);
    }

    // Iterates until `done` holds; the deadline only keeps a fault from hanging the suite.
    template <typename Condition>
    bool spinUntil(Condition done)
    {
        const gint64 deadline = g_get_monotonic_time() + 10 * G_USEC_PER_SEC;
        while (!done() && g_get_monotonic_time() < deadline) {
            // Does not block, so `done` is checked again even when a worker changes it without
            // waking the context.
            g_main_context_iteration(context, FALSE);
            std::this_thread::yield();
        }
        // Asked again, so running out of time reads as false unless the condition has come true
        // after all.
        return done();
    }

    void drain()
    {
        while (g_main_context_iteration(context, FALSE)) {
        }
    }

    GMainContext* context;
    std::unique_ptr<MainContextScheduler> scheduler;
};

TEST_F(MainContextSchedulerTest, PostedCallbacksRunInOrderOnALaterTurn)
{
    std::vector<int> ran;
    auto first = scheduler->post([&] { ran.push_back(1); });
    auto second = scheduler->post([&] { ran.push_back(2); });
    EXPECT_TRUE(ran.empty());
    EXPECT_TRUE(first);
    drain();
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    // A task turns false once its callback has run, not only when it is cancelled.
    EXPECT_FALSE(first);
    EXPECT_FALSE(second);
}

// A view's coalesced refresh must come before the frame is drawn, and work
// that needs the new layout after it (GTK draws at G_PRIORITY_HIGH_IDLE + 20).
TEST_F(MainContextSchedulerTest, PrioritiesPlaceCallbacksAroundTheRedraw)
{
    std::vector<std::string> ran;
    const auto record = [&](std::string name) { return [&ran, name] { ran.push_back(name); }; };
    // Posted in an order unlike the expected one, so priority alone must account for the result.
    auto after = scheduler->post(record("after redraw"), Scheduler::Priority::afterRedraw);
    auto before = scheduler->post(record("before redraw"), Scheduler::Priority::beforeRedraw);
    auto normal = scheduler->post(record("normal"));
    // Plays the part of GTK's redraw at the same priority. GLib dispatches lower numbers first.
    GSource* redraw = g_idle_source_new();
    g_source_set_priority(redraw, G_PRIORITY_HIGH_IDLE + 20);
    g_source_set_callback(
        redraw,
        [](gpointer data) {
            static_cast<std::vector<std::string>*>(data)->emplace_back("redraw");
            return G_SOURCE_REMOVE;
        },
        &ran, nullptr);
    g_source_attach(redraw, context);
    // The context holds its own reference after the attach, so the source lives until its callback
    // returns G_SOURCE_REMOVE.
    g_source_unref(redraw);
    drain();
    EXPECT_EQ(ran, (std::vector<std::string>{"normal", "before redraw", "redraw", "after redraw"}));
}

TEST_F(MainContextSchedulerTest, ADroppedOrCancelledTaskNeverRunsAndFreesItsCallback)
{
    // Both callbacks hold a copy of this pointer, so `watch` expires only when both have been
    // destroyed.
    auto captured = std::make_shared<int>(0);
    const std::weak_ptr<int> watch = captured;
    int runs = 0;
    {
        auto dropped = scheduler->post([&runs, captured] { ++runs; });
    }
    auto cancelled = scheduler->postAfter(1ms, [&runs, captured] { ++runs; });
    captured.reset();
    cancelled.cancel();
    EXPECT_FALSE(cancelled);
    // Checked before any turn of the loop: cancelling must free the callback at once, not when its
    // time comes.
    EXPECT_TRUE(watch.expired());
    drain();
    // Waits 5 ms, well past the 1 ms delay, so a timer left armed would fire in the second drain.
    g_usleep(5000);
    drain();
    EXPECT_EQ(runs, 0);
}

TEST_F(MainContextSchedulerTest, MovingATaskKeepsItPending)
{
    int runs = 0;
    ScheduledTask held;
    {
        auto task = scheduler->post([&] { ++runs; });
        // The moved-from `task` is destroyed at the brace and must not cancel what `held` now
        // owns.
        held = std::move(task);
    }
    EXPECT_TRUE(held);
    drain();
    EXPECT_EQ(runs, 1);

    // Assigning over a pending task takes the old one back.
    int replaced = 0;
    held = scheduler->post([&] { ++replaced; });
    held = scheduler->post([&] { ++runs; });
    drain();
    EXPECT_EQ(replaced, 0);
    // One run from the moved task and one from the last post.
    EXPECT_EQ(runs, 2);
}

TEST_F(MainContextSchedulerTest, DelayedCallbacksWaitForTheirTime)
{
    // Taken before the task is posted, so the measured time cannot fall short of the delay. There
    // is no upper bound, as a busy loop may run late.
    const auto start = scheduler->now();
    std::chrono::steady_clock::time_point ranAt{};
    auto task = scheduler->postAfter(30ms, [&] { ranAt = scheduler->now(); });
    ASSERT_TRUE(spinUntil([&] { return !task; }));
    EXPECT_GE(ranAt - start, 30ms);
}

TEST_F(MainContextSchedulerTest, BackgroundWorkRunsOnAWorkerAndDeliversOnTheMainContext)
{
    // The thread that iterates the context counts as the main one, here the test's own.
    const auto mainThread = std::this_thread::get_id();
    std::thread::id workThread;
    std::thread::id doneThread;
    std::string result;
    auto task = scheduler->runInBackground(
        [&workThread] {
            workThread = std::this_thread::get_id();
            return std::string("worked");
        },
        [&](std::string value) {
            doneThread = std::this_thread::get_id();
            result = std::move(value);
        });
    // The result is set last, in the completion, so once it shows, both thread ids have been
    // written.
    ASSERT_TRUE(spinUntil([&] { return !result.empty(); }));
    EXPECT_EQ(result, "worked");
    EXPECT_NE(workThread, mainThread);
    EXPECT_EQ(doneThread, mainThread);
    EXPECT_FALSE(task);
}

TEST_F(MainContextSchedulerTest, WorkTakingAStopTokenIsToldWhenItsTaskIsCancelled)
{
    std::atomic<bool> started{false};
    std::atomic<bool> sawStop{false};
    bool delivered = false;
    auto task = scheduler->runInBackground(
        [&started, &sawStop](std::stop_token stop) {
            started = true;
            // The deadline only keeps a fault from hanging the suite.
            const auto deadline = std::chrono::steady_clock::now() + 10s;
            while (!stop.stop_requested() && std::chrono::steady_clock::now() < deadline) {
                std::this_thread::yield();
            }
            sawStop = stop.stop_requested();
            return 1;
        },
        [&delivered](int) { delivered = true; });
    // Cancelling before the work has begun might keep it from running at all, and `sawStop` would
    // then never be set.
    ASSERT_TRUE(spinUntil([&] { return started.load(); }));
    task.cancel();
    ASSERT_TRUE(spinUntil([&] { return sawStop.load(); }));
    drain();
    // The work still returned 1, but a cancelled task's result is dropped.
    EXPECT_FALSE(delivered);
}

TEST_F(MainContextSchedulerTest, ACancelledBackgroundTaskNeverDelivers)
{
    std::atomic<bool> release{false};
    std::atomic<bool> workDone{false};
    bool delivered = false;
    // The work spins until released, so it cannot finish before the cancel.
    auto task = scheduler->runInBackground(
        [&] {
            while (!release) {
                std::this_thread::yield();
            }
            workDone = true;
        },
        [&] { delivered = true; });
    task.cancel();
    // Needed even after the cancel: a worker that has already started would otherwise spin
    // forever.
    release = true;
    // The work may or may not have started; either way nothing comes back.
    const gint64 deadline = g_get_monotonic_time() + G_USEC_PER_SEC / 5;
    while (g_get_monotonic_time() < deadline) {
        g_main_context_iteration(context, FALSE);
        std::this_thread::yield();
    }
    EXPECT_FALSE(delivered);
}

TEST_F(MainContextSchedulerTest, TheSecondOfTwoJobsMayFinishFirst)
{
    // Holds the first job back until the second has delivered, which needs two workers running at
    // once. `delivered` needs no lock, because completions run on the test's thread.
    std::atomic<bool> releaseFirst{false};
    std::vector<int> delivered;
    auto first = scheduler->runInBackground(
        [&] {
            while (!releaseFirst) {
                std::this_thread::yield();
            }
            return 1;
        },
        [&](int value) { delivered.push_back(value); });
    auto second = scheduler->runInBackground([] { return 2; }, [&](int value) { delivered.push_back(value); });
    ASSERT_TRUE(spinUntil([&] { return delivered.size() == 1; }));
    releaseFirst = true;
    ASSERT_TRUE(spinUntil([&] { return delivered.size() == 2; }));
    EXPECT_EQ(delivered, (std::vector<int>{2, 1}));
}

// A unique_ptr cannot be copied, so the result has to be moved the whole way from worker to
// completion.
TEST_F(MainContextSchedulerTest, MoveOnlyResultsReachTheirCompletion)
{
    std::unique_ptr<int> received;
    auto task = scheduler->runInBackground([] { return std::make_unique<int>(7); },
                                           [&](std::unique_ptr<int> value) { received = std::move(value); });
    ASSERT_TRUE(spinUntil([&] { return received != nullptr; }));
    EXPECT_EQ(*received, 7);
}

TEST_F(MainContextSchedulerTest, APendingTaskOutlivesItsScheduler)
{
    int runs = 0;
    auto task = scheduler->post([&] { ++runs; });
    // The callback stays with the context and the task, so destroying the scheduler does not
    // cancel it.
    scheduler.reset();
    drain();
    EXPECT_EQ(runs, 1);
}

#ifndef NDEBUG
TEST_F(MainContextSchedulerTest, DebugBuildsRefuseSchedulingFromAnotherThread)
{
    // The death test runs the block in a child process and matches the text against its error
    // output, so the suite itself survives. The join keeps the child waiting until the other
    // thread has tried to post.
    EXPECT_DEATH(
        {
            std::thread([&] { auto task = scheduler->post([] {}); }).join();
        },
        "thread other than the one that made it");
}
#endif

} // namespace
} // namespace tolm::platform
