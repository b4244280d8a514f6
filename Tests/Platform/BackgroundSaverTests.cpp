/*
 * Checks how a saver merges save requests into runs of its job, and that flush and the destructor
 * bring a pending run forward. One test holds the job inside its first run with a lock and a
 * condition variable, so that more requests arrive at a known moment. The others count runs under
 * a one-hour delay that no test could wait out.
 */
#include "Platform/BackgroundSaver.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace tolm::platform {
namespace {

using namespace std::chrono_literals;

// A save job that can be held inside its first run.
class HeldSave {
public:
    void operator()()
    {
        std::unique_lock guard(lock_);
        ++runs_;
        changed_.notify_all();
        // Waiting gives up the lock, so the test thread can still enter waitForRuns and release.
        // released_ is never reset, so later runs pass straight through.
        changed_.wait(guard, [&] { return released_; });
    }

    void waitForRuns(int count)
    {
        std::unique_lock guard(lock_);
        changed_.wait(guard, [&] { return runs_ >= count; });
    }

    void release()
    {
        const std::lock_guard guard(lock_);
        released_ = true;
        changed_.notify_all();
    }

    int runs()
    {
        const std::lock_guard guard(lock_);
        return runs_;
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    int runs_ = 0;
    bool released_ = false;
};

TEST(BackgroundSaver, RequestsMadeWhileASaveRunsAreServedByOneMoreRun)
{
    HeldSave save;
    BackgroundSaver saver(0ms, [&] { save(); });
    saver.request();
    save.waitForRuns(1);
    // The first run is still held here, so the five requests share one further run: 1 + 1 = 2.
    for (int i = 0; i < 5; ++i) {
        saver.request();
    }
    save.release();
    saver.flush();
    EXPECT_EQ(save.runs(), 2);
}

TEST(BackgroundSaver, FlushCutsTheGatheringDelayShortAndServesTheBurstOnce)
{
    std::atomic<int> runs = 0;
    BackgroundSaver saver(1h, [&] { ++runs; });
    saver.flush();
    EXPECT_EQ(runs, 0) << "nothing was requested";
    for (int i = 0; i < 3; ++i) {
        saver.request();
    }
    saver.flush();
    EXPECT_EQ(runs, 1);
    saver.flush();
    EXPECT_EQ(runs, 1);
}

TEST(BackgroundSaver, DestructionServesWhatIsStillRequested)
{
    std::atomic<int> runs = 0;
    {
        BackgroundSaver saver(1h, [&] { ++runs; });
        saver.request();
    }
    EXPECT_EQ(runs, 1);
    {
        BackgroundSaver idle(1h, [&] { ++runs; });
    }
    EXPECT_EQ(runs, 1);
}

} // namespace
} // namespace tolm::platform
