#pragma once

#include <optional>

namespace tolm::screens {

// The Settings window's height limits for one screen, in points of content
// height. The content is always 520 wide.
struct SettingsFrameLimits {
    static constexpr double kContentWidth = 520;
    // Assumed when the window is on no screen.
    static constexpr double kScreenHeightWithoutScreen = 800;
    static constexpr double kScreenMargin = 12;
    static constexpr double kLowestMaximum = 320;
    static constexpr double kHighestMaximum = 600;
    static constexpr double kInitialCap = 520;
    static constexpr double kMinimumCap = 420;

    double maximumHeight = kHighestMaximum;
    double initialHeight = kInitialCap;
    double minimumHeight = kMinimumCap;

    bool operator==(const SettingsFrameLimits&) const = default;

    // `chrome` is what the title and tool bars take of the window's height.
    static SettingsFrameLimits forScreen(std::optional<double> visibleScreenHeight, double chrome);
};

// The content height the Settings view asks for when it is shown: the
// screen's visible height less 80, at least 320 and at most 520; 520 without
// a screen.
double settingsContentHeight(std::optional<double> visibleScreenHeight);

} // namespace tolm::screens
