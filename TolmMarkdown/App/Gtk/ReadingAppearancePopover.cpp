/*
 * Lays out a column of labelled rows, one picker and one slider for each entry of
 * appearanceSliderRows(), followed by a reset button. Choices go straight into the preference
 * store; nothing is buffered here, so there is no apply step.
 */
#include "App/Gtk/ReadingAppearancePopover.hpp"

#include "Screens/Gtk/AppearanceSlider.hpp"

#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/separator.h>

namespace tolm::app {
namespace {

// The whole content, padding included, is 300 wide.
constexpr int kWidth = 300;
constexpr int kPadding = 16;
constexpr int kLabelWidth = 92;
constexpr int kReadoutWidth = 58;

} // namespace

ReadingAppearancePopover::ReadingAppearancePopover(services::PreferenceStore& preferences)
    : Gtk::Box(Gtk::Orientation::VERTICAL, 10)
{
    set_name("reading-appearance-popover");
    // A margin is added outside the requested size, so it is taken off twice here: 300 - 2 * 16 =
    // 268 for the rows, and 300 again with both sides.
    set_size_request(kWidth - 2 * kPadding, -1);
    set_margin(kPadding);

    // The typeface and reset callbacks keep this bare pointer, so the store has to outlive the
    // popover.
    services::PreferenceStore* store = &preferences;
    auto* typeface = screens::SettingsRows::picker(
        "Typeface", rendering::kAllReadingTypes, preferences.readingType(),
        std::function<void(rendering::ReadingType)>([store](rendering::ReadingType choice) { store->setReadingType(choice); }),
        connections_);
    typeface->set_name("reading-appearance.typeface");
    typeface->set_hexpand(true);
    typeface->set_halign(Gtk::Align::END);
    addRow("Typeface", *typeface);

    const char* names[] = {"reading-appearance.size", "reading-appearance.width", "reading-appearance.lineSpacing"};
    const auto& rows = screens::appearanceSliderRows();
    // names is read by row index, so row 0 becomes reading-appearance.size; the three names and
    // the rows have to keep the same number and order.
    for (std::size_t index = 0; index < rows.size(); ++index) {
        auto* slider = Gtk::make_managed<screens::AppearanceSlider>(
            rows[index], preferences, names[index],
            screens::AppearanceSlider::Sizes{.sliderWidth = 80, .readoutWidth = kReadoutWidth});
        slider->set_spacing(12);
        slider->set_hexpand(true);
        addRow(rows[index].label.c_str(), *slider);
    }

    append(*Gtk::make_managed<Gtk::Separator>());
    auto* reset = Gtk::make_managed<Gtk::Button>("Reset to Defaults");
    reset->set_name("reading-appearance.reset");
    reset->add_css_class("flat");
    reset->add_css_class("dim-label");
    reset->set_halign(Gtk::Align::START);
    reset->signal_clicked().connect([store] { store->resetTypography(); });
    append(*reset);
}

void ReadingAppearancePopover::addRow(const char* title, Gtk::Widget& content)
{
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 12);
    auto* label = Gtk::make_managed<Gtk::Label>(title);
    label->set_size_request(kLabelWidth, -1);
    label->set_xalign(0);
    row->append(*label);
    row->append(content);
    append(*row);
}

} // namespace tolm::app
