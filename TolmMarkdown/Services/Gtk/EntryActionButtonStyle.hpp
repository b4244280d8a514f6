#pragma once

#include "Services/EntryActionButtonFace.hpp"

#include <gtkmm/button.h>

namespace tolm::services {

// Gives a button the entry screens' look (drawn by AppearanceStyles): exactly
// `height` tall, as wide as offered, its label on one line at full width.
// Availability changes the look only; the button keeps working.
struct EntryActionButtonStyle {
    EntryActionRole role = EntryActionRole::primary;
    bool isAvailable = true;
    int height = 40;

    void apply(Gtk::Button& button) const;
};

} // namespace tolm::services
