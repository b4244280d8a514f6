/*
 * Ties each slider row to one number of the preference store. The row's setting picks which
 * observable is read, which setter is called and how the number is worded, so a new setting needs
 * a case in all three switches and a row in the table.
 */
#include "Screens/AppearanceSliderRow.hpp"

#include "Screens/SettingsReadout.hpp"

namespace tolm::screens {

const platform::Observable<double>& AppearanceSliderRow::value(const services::PreferenceStore& preferences) const
{
    switch (setting) {
    case Setting::fontSize: return preferences.readingFontSize();
    case Setting::width: return preferences.readingWidth();
    // Leaves the switch for the return below, which gives the function a result on every path.
    case Setting::lineSpacing: break;
    }
    return preferences.lineSpacing();
}

void AppearanceSliderRow::store(services::PreferenceStore& preferences, double newValue) const
{
    switch (setting) {
    case Setting::fontSize: preferences.setReadingFontSize(newValue); return;
    case Setting::width: preferences.setReadingWidth(newValue); return;
    case Setting::lineSpacing: preferences.setLineSpacing(newValue); return;
    }
}

std::string AppearanceSliderRow::readout(double shown) const
{
    switch (setting) {
    case Setting::fontSize: return wholeNumberReadout(shown, "pt");
    case Setting::width: return wholeNumberReadout(shown, "px");
    case Setting::lineSpacing: break;
    }
    return lineSpacingReadout(shown);
}

const std::array<AppearanceSliderRow, 3>& appearanceSliderRows()
{
    // Built on the first call and shared by later ones, so the returned reference stays valid
    // until the program's static objects are destroyed.
    static const std::array<AppearanceSliderRow, 3> rows{{
        {AppearanceSliderRow::Setting::fontSize, "Size", "settings.size", SettingsSlider(14, 22, 1)},
        {AppearanceSliderRow::Setting::width, "Width", "settings.width", SettingsSlider(640, 960, 20)},
        {AppearanceSliderRow::Setting::lineSpacing, "Line spacing", "settings.lineSpacing",
         SettingsSlider(1.35, 1.9, 0.05)},
    }};
    return rows;
}

} // namespace tolm::screens
