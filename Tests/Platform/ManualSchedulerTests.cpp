#include "Support/ManualScheduler.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tolm::test {
namespace {

using namespace std::chrono_literals;

TEST(ManualScheduler, AdvanceRunsDueCallbacksInOrderOfTimeThenOfScheduling)
{
    ManualScheduler scheduler;
    const auto start = scheduler.now();
    std::vector<std::string> ran;
    std::vector<std::chrono::steady_clock::duration> times;
    const auto record = [&](std::string name) {
        return [&, name] {
            ran.push_back(name);
            times.push_back(scheduler.now() - start);
        };
    };
    auto late = scheduler.postAfter(20ms, record("late"));
    auto early = scheduler.postAfter(10ms, record("early"));
    auto alsoEarly = scheduler.postAfter(10ms, record("also early"));
    auto now = scheduler.post(record("now"));

    EXPECT_EQ(scheduler.advance(15ms), 3u);
    EXPECT_EQ(ran, (std::vector<std::string>{"now", "early", "also early"}));
    EXPECT_EQ(times, (std::vector<std::chrono::steady_clock::duration>{0ms, 10ms, 10ms}));
    EXPECT_EQ(scheduler.now() - start, 15ms);
    EXPECT_TRUE(late);
    EXPECT_EQ(scheduler.pendingCount(), 1u);

    scheduler.advance(5ms);
    EXPECT_EQ(ran.back(), "late");
    EXPECT_FALSE(late);
}

TEST(ManualScheduler, AmongCallbacksDueAtOneTimeAHigherPriorityRunsFirst)
{
    using Priority = platform::Scheduler::Priority;
    ManualScheduler scheduler;
    std::vector<std::string> ran;
    auto after = scheduler.post([&] { ran.emplace_back("after redraw"); }, Priority::afterRedraw);
    auto before = scheduler.post([&] { ran.emplace_back("before redraw"); }, Priority::beforeRedraw);
    auto normal = scheduler.post([&] { ran.emplace_back("normal"); });
    auto timed = scheduler.postAfter(1ms, [&] { ran.emplace_back("timed"); });
    scheduler.advance(1ms);
    EXPECT_EQ(ran, (std::vector<std::string>{"normal", "before redraw", "after redraw", "timed"}));
}

TEST(ManualScheduler, CallbacksScheduledWhileAdvancingRunWhenTheirTimeFallsInside)
{
    ManualScheduler scheduler;
    std::vector<int> ran;
    platform::ScheduledTask inner;
    platform::ScheduledTask tooLate;
    auto outer = scheduler.postAfter(10ms, [&] {
        ran.push_back(1);
        inner = scheduler.postAfter(5ms, [&] { ran.push_back(2); });
        tooLate = scheduler.postAfter(50ms, [&] { ran.push_back(3); });
    });
    scheduler.advance(20ms);
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    EXPECT_TRUE(tooLate);
}

TEST(ManualScheduler, RunPostedRunsOnlyWhatIsDueNow)
{
    ManualScheduler scheduler;
    int posted = 0;
    int delayed = 0;
    auto a = scheduler.post([&] { ++posted; });
    auto b = scheduler.postAfter(1ms, [&] { ++delayed; });
    EXPECT_EQ(scheduler.runPosted(), 1u);
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(delayed, 0);
}

TEST(ManualScheduler, DroppedAndCancelledTasksNeverRun)
{
    ManualScheduler scheduler;
    int runs = 0;
    {
        auto dropped = scheduler.post([&] { ++runs; });
    }
    auto cancelled = scheduler.postAfter(1ms, [&] { ++runs; });
    cancelled.cancel();
    scheduler.advance(1s);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

TEST(ManualScheduler, BackgroundJobsWaitUntilTheTestRunsThemInAnyOrder)
{
    ManualScheduler scheduler;
    std::vector<int> delivered;
    int worked = 0;
    auto first = scheduler.runInBackground(
        [&] {
            ++worked;
            return 1;
        },
        [&](int value) { delivered.push_back(value); });
    auto second = scheduler.runInBackground(
        [&] {
            ++worked;
            return 2;
        },
        [&](int value) { delivered.push_back(value); });
    EXPECT_EQ(worked, 0);
    EXPECT_EQ(scheduler.backgroundJobCount(), 2u);

    scheduler.runBackgroundJob(1);
    EXPECT_EQ(delivered, (std::vector<int>{2}));
    EXPECT_FALSE(second);
    EXPECT_TRUE(first);
    scheduler.runAllBackgroundJobs();
    EXPECT_EQ(delivered, (std::vector<int>{2, 1}));
    EXPECT_EQ(scheduler.backgroundJobCount(), 0u);
}

TEST(ManualScheduler, ACancelledBackgroundJobIsGone)
{
    ManualScheduler scheduler;
    bool worked = false;
    bool delivered = false;
    auto job = scheduler.runInBackground([&] { worked = true; }, [&] { delivered = true; });
    job.cancel();
    EXPECT_EQ(scheduler.backgroundJobCount(), 0u);
    EXPECT_THROW(scheduler.runBackgroundJob(0), std::out_of_range);
    EXPECT_FALSE(worked);
    EXPECT_FALSE(delivered);
}

TEST(ManualScheduler, ACallbackThatKeepsPostingItselfIsReported)
{
    ManualScheduler scheduler;
    platform::ScheduledTask task;
    std::function<void()> again = [&] { task = scheduler.post(again); };
    task = scheduler.post(again);
    EXPECT_THROW(scheduler.runPosted(), std::runtime_error);
}

} // namespace
} // namespace tolm::test
