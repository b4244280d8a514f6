#pragma once

#include "Platform/MainContext.hpp"
#include "Platform/Observable.hpp"
#include "Screens/SettingsFrameLimits.hpp"
#include "Screens/SettingsFrameWindow.hpp"

#include <chrono>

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

    SettingsWindowFrameCoordinator(SettingsFrameWindow& window, platform::Observable<double>& height,
                                   platform::Scheduler& scheduler);

    SettingsWindowFrameCoordinator(const SettingsWindowFrameCoordinator&) = delete;
    SettingsWindowFrameCoordinator& operator=(const SettingsWindowFrameCoordinator&) = delete;

    void apply();

    bool didSchedule() const { return didSchedule_; }
    bool didFinishInitial() const { return didFinishInitial_; }

private:
    void finishInitialSizing(SettingsFrameLimits limits);

    SettingsFrameWindow& window_;
    platform::Observable<double>& height_;
    platform::Scheduler& scheduler_;
    bool applying_ = false;
    bool didSchedule_ = false;
    bool didFinishInitial_ = false;
    platform::ScheduledTask firstSizing_;
};

} // namespace tolm::screens
