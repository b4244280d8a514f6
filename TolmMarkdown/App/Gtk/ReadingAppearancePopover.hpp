#pragma once

#include "Screens/Gtk/SettingsRows.hpp"
#include "Services/PreferenceStore.hpp"

#include <gtkmm/box.h>

namespace tolm::app {

// The reading appearance popover's content: typeface, size, width and line
// spacing of the store, and "Reset to Defaults". It keeps nothing of its
// own: it shows the store, follows changes made elsewhere while it is open,
// and writes only what the user chooses.
class ReadingAppearancePopover : public Gtk::Box {
public:
    explicit ReadingAppearancePopover(services::PreferenceStore& preferences);

private:
    void addRow(const char* title, Gtk::Widget& content);

    screens::StoreConnections connections_;
};

} // namespace tolm::app
