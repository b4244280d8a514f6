#pragma once

#include <optional>

namespace tolm::screens {

// What a settings slider stores: only values on its step, inside its range.
// A stored value that is not a finite number never reaches the slider.
class SettingsSlider {
public:
    // Differences at or below this are rounding noise, not a move.
    static constexpr double kTolerance = 0.0001;

    SettingsSlider(double lower, double upper, double step);

    double lower() const { return lower_; }
    double upper() const { return upper_; }
    double step() const { return step_; }

    // Nearest step (halves away from zero), then held inside the range.
    double snapped(double position) const;
    // The value to store for a knob moved to `position`, or nothing when the
    // stored value is already that one.
    std::optional<double> valueToStore(double position, double stored) const;
    // Where to put a knob now at `position` for the stored value, or nothing
    // when it is close enough or the stored value is not a finite number.
    std::optional<double> knobPosition(double position, double stored) const;

private:
    double lower_;
    double upper_;
    double step_;
};

} // namespace tolm::screens
