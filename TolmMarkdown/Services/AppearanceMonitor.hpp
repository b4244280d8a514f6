#pragma once

#include "Platform/DesktopAppearance.hpp"
#include "Platform/MainContext.hpp"
#include "Platform/Observable.hpp"
#include "Platform/ScopedConnection.hpp"

#include <cstdint>
#include <memory>
#include <vector>

namespace tolm::services {

// Counts the desktop's light/dark theme changes, so that views whose colours
// depend on the resolved appearance are evaluated again. The epoch rises one
// main-loop turn after the notification. One per process; main thread only.
class AppearanceMonitor {
public:
    // Listens to the desktop portal.
    AppearanceMonitor();
    explicit AppearanceMonitor(std::unique_ptr<platform::DesktopAppearance> desktop);

    AppearanceMonitor(const AppearanceMonitor&) = delete;
    AppearanceMonitor& operator=(const AppearanceMonitor&) = delete;

    const platform::Observable<std::int64_t>& epoch() const { return epoch_; }
    bool systemPrefersDark() const { return desktop_->prefersDark(); }

private:
    void themeChanged();

    std::unique_ptr<platform::DesktopAppearance> desktop_;
    platform::Observable<std::int64_t> epoch_{0};
    platform::ScopedConnection connection_;
    platform::MainContextScheduler scheduler_;
    // One step per notification; dropped with the monitor, so none runs after it.
    std::vector<platform::ScheduledTask> steps_;
};

} // namespace tolm::services
