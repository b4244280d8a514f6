/*
 * Fills a scrolling settings pane with two sections, one for the appearance mode and one for the
 * typeface and the typography sliders. Each control starts from the preference store and writes
 * the user's choice back to it, so the pane holds no values of its own. The store must outlive the
 * pane.
 */
#include "Screens/Gtk/SettingsAppearancePane.hpp"

#include "Screens/Gtk/AppearanceSlider.hpp"

namespace tolm::screens {

SettingsAppearancePane::SettingsAppearancePane(services::PreferenceStore& preferences) : preferences_(preferences)
{
    auto* form = makeSettingsPane(*this);
    // The pickers' callbacks copy this pointer, so they reach the store without going through the
    // pane.
    services::PreferenceStore* store = &preferences;

    const auto appearance = SettingsSection::make("Appearance");
    appearance.add(*SettingsRows::labelledRow(
        "Mode", *SettingsRows::picker("Mode", services::kAllAppearancePreferences, preferences.appearance(),
                                      std::function<void(services::AppearancePreference)>(
                                          [store](services::AppearancePreference choice) { store->setAppearance(choice); }),
                                      connections_)));
    form->append(*appearance.box);

    const auto reading = SettingsSection::make("Reading");
    reading.add(*SettingsRows::labelledRow(
        "Typeface", *SettingsRows::picker("Typeface", rendering::kAllReadingTypes, preferences.readingType(),
                                          std::function<void(rendering::ReadingType)>(
                                              [store](rendering::ReadingType choice) { store->setReadingType(choice); }),
                                          connections_)));
    // Each slider keeps a reference to its row, so the rows must live as long as the pane.
    for (const AppearanceSliderRow& row : appearanceSliderRows()) {
        reading.add(*sliderRow(row));
    }
    form->append(*reading.box);
}

Gtk::Widget* SettingsAppearancePane::sliderRow(const AppearanceSliderRow& row)
{
    auto* slider = Gtk::make_managed<AppearanceSlider>(row, preferences_, row.identifier,
                                                       AppearanceSlider::Sizes{.sliderWidth = 200, .readoutWidth = 64});
    // The slider's constructor lets its scale expand; turning that off here, after construction,
    // holds it to the requested 200.
    slider->scale().set_hexpand(false);
    return SettingsRows::labelledRow(row.label, *slider);
}

} // namespace tolm::screens
