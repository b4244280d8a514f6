/*
 * Drives the Settings window through two phases. Each layout calls apply(), which recomputes the
 * limits for the current screen; until the first sizing is done it holds the content at the
 * initial height and schedules finishInitialSizing() once. That step opens the range up to the
 * maximum and calls apply() again, which from then on keeps the user's height within the limits
 * and publishes it through the shared height value.
 */
#include "Screens/SettingsWindowFrameCoordinator.hpp"

#include <algorithm>
#include <cmath>

namespace tolm::screens {
namespace {

constexpr double kWidth = SettingsFrameLimits::kContentWidth;

} // namespace

SettingsWindowFrameCoordinator::SettingsWindowFrameCoordinator(SettingsFrameWindow& window,
                                                               platform::Observable<double>& height,
                                                               platform::Scheduler& scheduler)
    : window_(window), height_(height), scheduler_(scheduler)
{
}

void SettingsWindowFrameCoordinator::apply()
{
    // Resizing the window lays it out again, which calls back in here.
    if (applying_) {
        return;
    }
    applying_ = true;

    window_.makeResizable();
    const SettingsFrameLimits limits =
        SettingsFrameLimits::forScreen(window_.visibleScreenHeight(), window_.chromeHeight());
    window_.setMinimumContentSize({kWidth, limits.minimumHeight});
    window_.setMaximumContentSize(
        {kWidth, didFinishInitial_ ? limits.maximumHeight : limits.initialHeight});

    const SettingsFrameWindow::Size current = window_.contentSize();
    if (didFinishInitial_) {
        // With limits of 420 and 600, a height of 380 becomes 420, 700 becomes 600 and 500 stays.
        const double target = std::min(limits.maximumHeight,
                                       current.height <= limits.minimumHeight ? limits.minimumHeight : current.height);
        if (std::abs(current.height - target) > kTolerance) {
            window_.setContentSize({kWidth, target});
        }
        // The negated comparison also replaces a height that is NaN, which a plain greater-than
        // test would leave in place.
        if (!(std::abs(height_.get() - target) <= kTolerance)) {
            height_.set(target);
        }
    } else {
        if (std::abs(current.width - kWidth) > kTolerance ||
            std::abs(current.height - limits.initialHeight) > kTolerance) {
            window_.setContentSize({kWidth, limits.initialHeight});
        }
        if (!(std::abs(height_.get() - limits.initialHeight) <= kTolerance)) {
            height_.set(limits.initialHeight);
        }
        // The flag is never reset, so later layouts in this phase do not start a second delay. The
        // task keeps a copy of the limits of this first layout.
        if (!didSchedule_) {
            didSchedule_ = true;
            firstSizing_ = scheduler_.postAfter(kFirstSizingDelay, [this, limits] { finishInitialSizing(limits); });
        }
    }
    applying_ = false;
}

void SettingsWindowFrameCoordinator::finishInitialSizing(SettingsFrameLimits limits)
{
    // A resize under way at this moment keeps the window pinned for the life
    // of this coordinator: the step is not tried again.
    if (window_.inLiveResize()) {
        return;
    }
    // The maximum is raised before the flag changes. A layout set off by the resize still takes
    // the initial branch and lowers the maximum again, so the closing apply() is needed to set it
    // for good, with limits computed afresh.
    window_.setMaximumContentSize({kWidth, limits.maximumHeight});
    window_.setContentSize({kWidth, limits.initialHeight});
    didFinishInitial_ = true;
    apply();
}

} // namespace tolm::screens
