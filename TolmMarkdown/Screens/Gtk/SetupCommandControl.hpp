#pragma once

#include "Usage/UsageAnalytics.hpp"

#include <gtkmm/box.h>
#include <gtkmm/button.h>

namespace tolm::screens {

// Copies the command that runs the editor setup script to the clipboard, for
// the user to run in a terminal. The program itself runs nothing.
class SetupCommandControl : public Gtk::Box {
public:
    explicit SetupCommandControl(usage::UsageAnalytics* analytics);

    void copyCommand();

private:
    usage::UsageAnalytics* analytics_;
    Gtk::Button copyButton_;
};

} // namespace tolm::screens
