/*
 * Counts requests and served requests under one mutex, and lets a worker thread save until the two
 * counts meet. The lock is released while the save job runs, so request() never waits for the
 * disk.
 */
#include "Platform/BackgroundSaver.hpp"

namespace tolm::platform {

BackgroundSaver::BackgroundSaver(std::chrono::milliseconds delay, std::function<void()> save)
    : delay_(delay), save_(std::move(save)), thread_([this] { run(); })
{
}

BackgroundSaver::~BackgroundSaver()
{
    {
        const std::lock_guard guard(lock_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void BackgroundSaver::request()
{
    {
        const std::lock_guard guard(lock_);
        ++requestCount_;
    }
    wake_.notify_all();
}

void BackgroundSaver::flush()
{
    std::unique_lock guard(lock_);
    const std::uint64_t target = requestCount_;
    if (servedCount_ >= target) {
        return;
    }
    ++waiting_;
    wake_.notify_all();
    served_.wait(guard, [&] { return servedCount_ >= target; });
    --waiting_;
}

void BackgroundSaver::run()
{
    std::unique_lock guard(lock_);
    for (;;) {
        wake_.wait(guard, [&] { return stopping_ || requestCount_ > servedCount_; });
        // Equal counts after the wait mean that stopping_ woke the thread with nothing left to
        // serve; a pending request is saved first.
        if (requestCount_ == servedCount_) {
            return;
        }
        // Let a burst gather, unless someone waits for the save or the program ends.
        wake_.wait_for(guard, delay_, [&] { return stopping_ || waiting_ > 0; });
        // Read before the save: a request arriving while save_ runs raises requestCount_ past this
        // number and so gets another run.
        const std::uint64_t serving = requestCount_;
        guard.unlock();
        save_();
        guard.lock();
        servedCount_ = serving;
        served_.notify_all();
    }
}

} // namespace tolm::platform
