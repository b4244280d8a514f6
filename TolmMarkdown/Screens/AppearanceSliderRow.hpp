#pragma once

#include "Platform/Observable.hpp"
#include "Screens/SettingsSlider.hpp"
#include "Services/PreferenceStore.hpp"

#include <array>
#include <string>

namespace tolm::screens {

// One of the reading-typography rows of the Appearance pane: a slider over
// one number of the preference store and the readout beside it.
struct AppearanceSliderRow {
    enum class Setting { fontSize, width, lineSpacing };

    Setting setting;
    std::string label;
    // The widget's name, so tests and assistive tools can find it.
    std::string identifier;
    SettingsSlider slider;

    const platform::Observable<double>& value(const services::PreferenceStore& preferences) const;
    void store(services::PreferenceStore& preferences, double value) const;
    std::string readout(double value) const;
};

// Size, Width and Line spacing, in the order the pane shows them.
const std::array<AppearanceSliderRow, 3>& appearanceSliderRows();

} // namespace tolm::screens
