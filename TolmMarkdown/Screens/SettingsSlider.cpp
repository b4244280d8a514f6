/*
 * Keeps a slider's knob and its stored number in step. A knob move is snapped and stored only if
 * it differs from the stored value, and a stored value moves the knob only if the two differ; the
 * shared tolerance stops the two directions from answering each other endlessly.
 */
#include "Screens/SettingsSlider.hpp"

#include <cmath>
#include <stdexcept>

namespace tolm::screens {

SettingsSlider::SettingsSlider(double lower, double upper, double step) : lower_(lower), upper_(upper), step_(step)
{
    // Written as negations so that a NaN in any argument is refused too.
    if (!(step > 0) || !(lower <= upper)) {
        throw std::invalid_argument("a slider needs a positive step and an ordered range");
    }
}

double SettingsSlider::snapped(double position) const
{
    // Steps count from zero, not from the lower bound: with a step of 0.05, 1.62 is 32.4 steps,
    // rounds to 32 and gives 1.6.
    double value = std::round(position / step_) * step_;
    // 38 steps of 0.05 overshoot 1.9 by a rounding error: the bounds win.
    if (!(value > lower_)) {
        value = lower_;
    }
    if (upper_ < value) {
        value = upper_;
    }
    return value;
}

std::optional<double> SettingsSlider::valueToStore(double position, double stored) const
{
    const double value = snapped(position);
    // A stored value that is not finite matches nothing, so the snapped value replaces it.
    if (std::isfinite(stored) && std::abs(stored - value) <= kTolerance) {
        return std::nullopt;
    }
    return value;
}

std::optional<double> SettingsSlider::knobPosition(double position, double stored) const
{
    if (!std::isfinite(stored) || std::abs(position - stored) <= kTolerance) {
        return std::nullopt;
    }
    return stored;
}

} // namespace tolm::screens
