/*
 * Derives the Settings content's height limits and its opening height from the visible height of
 * the screen, each clamped to a fixed range. Both functions are pure and take a missing screen as
 * an ordinary case.
 */
#include "Screens/SettingsFrameLimits.hpp"

#include <algorithm>

namespace tolm::screens {

// With 700 visible and 80 of chrome, 608 remains and is cut to 600, giving 600, 520 and 420. With
// 500 visible, 408 remains and all three become 408, so the minimum never exceeds the maximum.
SettingsFrameLimits SettingsFrameLimits::forScreen(std::optional<double> visibleScreenHeight, double chrome)
{
    const double screen = visibleScreenHeight.value_or(kScreenHeightWithoutScreen);
    double maximum = screen - chrome - kScreenMargin;
    // Written so that a value that is not a number also takes the floor.
    if (!(maximum > kLowestMaximum)) {
        maximum = kLowestMaximum;
    }
    if (!(maximum < kHighestMaximum)) {
        maximum = kHighestMaximum;
    }
    return {maximum, std::min(maximum, kInitialCap), std::min(maximum, kMinimumCap)};
}

double settingsContentHeight(std::optional<double> visibleScreenHeight)
{
    constexpr double kLowest = 320;
    constexpr double kHighest = 520;
    constexpr double kAllowance = 80;
    if (!visibleScreenHeight) {
        return kHighest;
    }
    // A height of 500 gives 420; the negated test below sends a NaN to the lowest value.
    double height = *visibleScreenHeight - kAllowance;
    if (!(height >= kLowest)) {
        height = kLowest;
    }
    return std::min(height, kHighest);
}

} // namespace tolm::screens
