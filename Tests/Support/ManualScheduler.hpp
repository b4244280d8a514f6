#pragma once

#include "Platform/MainContext.hpp"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <tuple>
#include <vector>

namespace tolm::test {

// A scheduler for tests: time moves only when the test advances it, and
// background work waits until the test runs it, in any order it likes, all on
// the test's own thread.
class ManualScheduler final : public platform::Scheduler {
public:
    using Clock = std::chrono::steady_clock;

    using Scheduler::post;

    Clock::time_point now() const override { return now_; }

    [[nodiscard]] platform::ScheduledTask post(std::function<void()> callback, Priority priority) override
    {
        return schedule(now_, priority, std::move(callback));
    }

    [[nodiscard]] platform::ScheduledTask postAfter(Clock::duration delay, std::function<void()> callback) override
    {
        return schedule(now_ + std::max(delay, Clock::duration::zero()), Priority::normal, std::move(callback));
    }

    // Runs what is due now, including what those callbacks post; returns how
    // many ran. Among callbacks due at one time, a higher priority runs first,
    // as on a main loop.
    std::size_t runPosted() { return runDue(now_); }

    // Moves time forward, running each callback as its time comes, in order
    // of time and then of scheduling.
    std::size_t advance(Clock::duration duration)
    {
        const Clock::time_point target = now_ + duration;
        const std::size_t ran = runDue(target);
        now_ = target;
        return ran;
    }

    // Callbacks scheduled and neither run nor cancelled.
    std::size_t pendingCount() const
    {
        return static_cast<std::size_t>(std::count_if(timed_.begin(), timed_.end(),
                                                      [](const auto& entry) { return entry->pending(); }));
    }

    std::size_t backgroundJobCount() const { return liveJobs().size(); }

    // Runs the index-th waiting job (in order of starting) and then its
    // completion, as if its worker finished now.
    void runBackgroundJob(std::size_t index)
    {
        const std::shared_ptr<Entry> job = takeJob(index);
        job->work();
        job->run();
    }

    // Runs only the index-th waiting job's work, as if its worker finished
    // now: its completion is posted, for runPosted(), so a test can hold the
    // main-thread part apart.
    void runBackgroundWork(std::size_t index)
    {
        const std::shared_ptr<Entry> job = takeJob(index);
        job->work();
        job->postAt(now_, sequence_++);
        timed_.push_back(job);
    }

    void runAllBackgroundJobs()
    {
        while (backgroundJobCount() > 0) {
            runBackgroundJob(0);
        }
    }

protected:
    platform::ScheduledTask startInBackground(std::function<void()> work, std::function<void()> deliver) override
    {
        auto job = std::make_shared<Entry>(now_, Priority::normal, sequence_++, std::move(deliver), std::move(work));
        jobs_.push_back(job);
        return platform::ScheduledTask(job);
    }

private:
    class Entry final : public platform::ScheduledTask::Control {
    public:
        Entry(Clock::time_point due, Priority priority, std::size_t sequence, std::function<void()> callback,
              std::function<void()> work = {})
            : due_(due), priority_(priority), sequence_(sequence), callback_(std::move(callback)),
              work_(std::move(work))
        {
        }

        void cancel() override
        {
            callback_ = nullptr;
            work_ = nullptr;
        }
        bool pending() const override { return static_cast<bool>(callback_); }

        void work()
        {
            if (auto work = std::move(work_)) {
                work_ = nullptr;
                work();
            }
        }
        void run()
        {
            if (auto callback = std::move(callback_)) {
                callback_ = nullptr;
                callback();
            }
        }

        void postAt(Clock::time_point due, std::size_t sequence)
        {
            due_ = due;
            sequence_ = sequence;
        }

        // Earlier first: due time, then priority (the enumerators are in
        // running order), then order of scheduling.
        bool before(const Entry& other) const
        {
            return std::tie(due_, priority_, sequence_) < std::tie(other.due_, other.priority_, other.sequence_);
        }
        Clock::time_point due() const { return due_; }

    private:
        Clock::time_point due_;
        Priority priority_;
        std::size_t sequence_;
        std::function<void()> callback_;
        std::function<void()> work_;
    };

    platform::ScheduledTask schedule(Clock::time_point due, Priority priority, std::function<void()> callback)
    {
        auto entry = std::make_shared<Entry>(due, priority, sequence_++, std::move(callback));
        timed_.push_back(entry);
        return platform::ScheduledTask(entry);
    }

    // The index-th waiting job, no longer waiting.
    std::shared_ptr<Entry> takeJob(std::size_t index)
    {
        const auto jobs = liveJobs();
        if (index >= jobs.size()) {
            throw std::out_of_range("no such background job");
        }
        std::erase(jobs_, jobs[index]);
        return jobs[index];
    }

    std::vector<std::shared_ptr<Entry>> liveJobs() const
    {
        std::vector<std::shared_ptr<Entry>> live;
        std::copy_if(jobs_.begin(), jobs_.end(), std::back_inserter(live),
                     [](const auto& job) { return job->pending(); });
        return live;
    }

    std::size_t runDue(Clock::time_point limit)
    {
        std::size_t ran = 0;
        while (true) {
            std::erase_if(timed_, [](const auto& entry) { return !entry->pending(); });
            const auto next = std::min_element(timed_.begin(), timed_.end(),
                                               [](const auto& a, const auto& b) { return a->before(*b); });
            if (next == timed_.end() || (*next)->due() > limit) {
                return ran;
            }
            const std::shared_ptr<Entry> entry = *next;
            timed_.erase(next);
            now_ = std::max(now_, entry->due());
            entry->run();
            if (++ran > kRunawayLimit) {
                throw std::runtime_error("callbacks keep scheduling themselves");
            }
        }
    }

    // A callback that posts itself again would otherwise never let a test finish.
    static constexpr std::size_t kRunawayLimit = 100000;

    // Far from zero, so code that subtracts durations from now stays positive.
    Clock::time_point now_ = Clock::time_point(std::chrono::hours(24));
    std::size_t sequence_ = 0;
    std::vector<std::shared_ptr<Entry>> timed_;
    std::vector<std::shared_ptr<Entry>> jobs_;
};

} // namespace tolm::test
