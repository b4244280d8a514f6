#include "Session/DiskChangeMonitor.hpp"

#include <utility>

namespace tolm::session {

DiskChangeMonitor::DiskChangeMonitor(platform::Scheduler& scheduler, std::function<void()> check)
    : scheduler_(scheduler), check_(std::move(check))
{
}

void DiskChangeMonitor::watch(const std::filesystem::path& url)
{
    stop();
    // The watcher may call back synchronously (a path it cannot watch); the
    // hop to a fresh main-context turn keeps the check out of this call.
    watcher_.watch(url, [this] { eventHop_ = scheduler_.post([this] { scheduleCheck(); }); });
}

void DiskChangeMonitor::stop()
{
    pendingCheck_.cancel();
    eventHop_.cancel();
    watcher_.stop();
}

void DiskChangeMonitor::scheduleCheck()
{
    pendingCheck_ = scheduler_.postAfter(kSettleDelay, [this] { check_(); });
}

} // namespace tolm::session
