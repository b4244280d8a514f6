#include "Screens/Gtk/SettingsAppearancePane.hpp"

#include "Screens/Gtk/ScreenWidgets.hpp"

#include <gtkmm/label.h>
#include <gtkmm/scale.h>

#include <cmath>
#include <memory>

namespace tolm::screens {

SettingsAppearancePane::SettingsAppearancePane(services::PreferenceStore& preferences) : preferences_(preferences)
{
    auto* form = makeSettingsPane(*this);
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
    for (const AppearanceSliderRow& row : appearanceSliderRows()) {
        reading.add(*sliderRow(row));
    }
    form->append(*reading.box);
}

Gtk::Widget* SettingsAppearancePane::sliderRow(const AppearanceSliderRow& row)
{
    const SettingsSlider& slider = row.slider;
    auto* scale = Gtk::make_managed<Gtk::Scale>(Gtk::Orientation::HORIZONTAL);
    scale->set_name(row.identifier);
    scale->set_range(slider.lower(), slider.upper());
    scale->set_draw_value(false);
    scale->set_size_request(200, -1);
    const double stored = row.value(preferences_).get();
    // A stored value that is not a number leaves the knob where it starts.
    if (std::isfinite(stored)) {
        scale->set_value(stored);
    }

    auto* readout = Gtk::make_managed<Gtk::Label>(row.readout(stored));
    readout->set_size_request(64, -1);
    readout->set_xalign(1);
    readout->add_css_class("numeric");
    readout->add_css_class("dim-label");
    ScreenWidgets::hideFromAssistiveTools(*readout);

    const auto describe = [scale, readout, row](const std::string& text) {
        readout->set_text(text);
        ScreenWidgets::describe(*scale, row.label, text);
    };
    describe(row.readout(stored));

    services::PreferenceStore* store = &preferences_;
    // Moving the knob to follow the store is not the user's move: it stores
    // nothing, so a value outside the range stays as it is.
    auto following = std::make_shared<bool>(false);
    scale->signal_value_changed().connect([scale, store, row, following] {
        if (*following) {
            return;
        }
        if (const auto value = row.slider.valueToStore(scale->get_value(), row.value(*store).get())) {
            row.store(*store, *value);
        }
    });
    connections_.add(row.value(preferences_).signalChanged().connect([scale, row, describe, following](double now) {
        describe(row.readout(now));
        if (const auto position = row.slider.knobPosition(scale->get_value(), now)) {
            *following = true;
            scale->set_value(*position);
            *following = false;
        }
    }));

    auto* content = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 10);
    content->append(*scale);
    content->append(*readout);
    return SettingsRows::labelledRow(row.label, *content);
}

} // namespace tolm::screens
