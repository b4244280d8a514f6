#pragma once

#include "Platform/DocumentWatcher.hpp"
#include "Platform/MainContext.hpp"

#include <chrono>
#include <filesystem>
#include <functional>

namespace tolm::session {

// Watches the open document's file and lets a burst of events settle: the
// check runs once, kSettleDelay after the last event. At most one check is
// pending at any time. Owned by its session; nothing it schedules outlives it.
class DiskChangeMonitor {
public:
    // An editor's save is a burst of events (write, rename, attributes); this
    // lets it finish before the file is read.
    static constexpr std::chrono::milliseconds kSettleDelay{280};

    DiskChangeMonitor(platform::Scheduler& scheduler, std::function<void()> check);
    DiskChangeMonitor(const DiskChangeMonitor&) = delete;
    DiskChangeMonitor& operator=(const DiskChangeMonitor&) = delete;

    // Ends any current watch and pending check, then watches `url`.
    void watch(const std::filesystem::path& url);

    // Cancels the pending check and stops watching.
    void stop();

    // Holds back the watch's events until the pause is dropped.
    [[nodiscard]] platform::DocumentWatcher::Pause pause() { return watcher_.pause(); }

    // Starts the settle delay afresh, replacing a pending check.
    void scheduleCheck();

    bool checkPending() const { return static_cast<bool>(pendingCheck_); }
    platform::DocumentWatcher::State watchState() const { return watcher_.state(); }

private:
    platform::Scheduler& scheduler_;
    std::function<void()> check_;
    platform::ScheduledTask eventHop_;
    platform::ScheduledTask pendingCheck_;
    // Last, so it stops before the tasks it could post to are dropped.
    platform::DocumentWatcher watcher_;
};

} // namespace tolm::session
