#pragma once

#include "Screens/AppearanceSliderRow.hpp"
#include "Screens/Gtk/SettingsRows.hpp"
#include "Services/PreferenceStore.hpp"

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/scale.h>

#include <string>

namespace tolm::screens {

// A slider over one reading-typography number of the store with its readout
// beside it. Only the user's moves are stored, snapped to the row's step;
// following the store moves the knob and stores nothing, so a stored value
// outside the range stays until the user moves the knob.
class AppearanceSlider : public Gtk::Box {
public:
    struct Sizes {
        int sliderWidth;
        int readoutWidth;
    };

    // `name` names the slider so tests and assistive tools can find it.
    AppearanceSlider(const AppearanceSliderRow& row, services::PreferenceStore& preferences, const std::string& name,
                     Sizes sizes);

    Gtk::Scale& scale() { return scale_; }
    Gtk::Label& readout() { return readout_; }

private:
    void show(double value);

    const AppearanceSliderRow& row_;
    services::PreferenceStore& preferences_;
    Gtk::Scale scale_{Gtk::Orientation::HORIZONTAL};
    Gtk::Label readout_;
    bool following_ = false;
    StoreConnections connections_;
};

} // namespace tolm::screens
