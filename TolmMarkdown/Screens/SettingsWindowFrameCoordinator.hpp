#pragma once

#include "Platform/Observable.hpp"
#include "Screens/SettingsFrameLimits.hpp"
#include "Screens/SettingsFrameWindow.hpp"
#include "Usage/UsageAnalytics.hpp"

#include <chrono>
#include <memory>

namespace tolm::screens {

// Sizes the Settings window: 520 wide, pinned to its initial height until a
// first sizing 0.6 s after the first layout, then free between the screen's
// limits, with `height` following the content. Call apply() on every layout
// of the window. The window must outlive the coordinator; the delayed step
// does nothing once the coordinator is gone.
class SettingsWindowFrameCoordinator {
public:
    static constexpr std::chrono::milliseconds kFirstSizingDelay{600};
    // Sizes and heights within this many points are left as they are.
    static constexpr double kTolerance = 1;

    SettingsWindowFrameCoordinator(SettingsFrameWindow& window, platform::Observable<double>& height, usage::UsageScheduler scheduler);

    SettingsWindowFrameCoordinator(const SettingsWindowFrameCoordinator&) = delete;
    SettingsWindowFrameCoordinator& operator=(const SettingsWindowFrameCoordinator&) = delete;

    void apply();

    bool didSchedule() const { return didSchedule_; }
    bool didFinishInitial() const { return didFinishInitial_; }

private:
    void finishInitialSizing(SettingsFrameLimits limits);

    SettingsFrameWindow& window_;
    platform::Observable<double>& height_;
    usage::UsageScheduler scheduler_;
    bool applying_ = false;
    bool didSchedule_ = false;
    bool didFinishInitial_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace tolm::screens
