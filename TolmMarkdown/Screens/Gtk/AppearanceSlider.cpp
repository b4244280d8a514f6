#include "Screens/Gtk/AppearanceSlider.hpp"

#include "Screens/Gtk/ScreenWidgets.hpp"

#include <cmath>

namespace tolm::screens {

AppearanceSlider::AppearanceSlider(const AppearanceSliderRow& row, services::PreferenceStore& preferences,
                                   const std::string& name, Sizes sizes)
    : Gtk::Box(Gtk::Orientation::HORIZONTAL, 10), row_(row), preferences_(preferences)
{
    const SettingsSlider& slider = row.slider;
    scale_.set_name(name);
    scale_.set_range(slider.lower(), slider.upper());
    // The arrow keys move the knob a step and Page Up and Down ten, as a
    // scale made with its step; without increments the keys move nothing.
    scale_.set_increments(slider.step(), slider.step() * 10);
    scale_.set_draw_value(false);
    scale_.set_size_request(sizes.sliderWidth, -1);
    scale_.set_hexpand(true);
    const double stored = row.value(preferences).get();
    // A stored value that is not a number leaves the knob where it starts.
    if (std::isfinite(stored)) {
        scale_.set_value(stored);
    }

    readout_.set_size_request(sizes.readoutWidth, -1);
    readout_.set_xalign(1);
    readout_.add_css_class("numeric");
    readout_.add_css_class("dim-label");
    ScreenWidgets::hideFromAssistiveTools(readout_);
    show(stored);

    scale_.signal_value_changed().connect([this] {
        if (following_) {
            return;
        }
        if (const auto value = row_.slider.valueToStore(scale_.get_value(), row_.value(preferences_).get())) {
            row_.store(preferences_, *value);
        }
    });
    connections_.add(row.value(preferences).signalChanged().connect([this](double now) {
        show(now);
        if (const auto position = row_.slider.knobPosition(scale_.get_value(), now)) {
            following_ = true;
            scale_.set_value(*position);
            following_ = false;
        }
    }));

    append(scale_);
    append(readout_);
}

void AppearanceSlider::show(double value)
{
    const std::string text = row_.readout(value);
    readout_.set_text(text);
    ScreenWidgets::describe(scale_, row_.label, text);
}

} // namespace tolm::screens
