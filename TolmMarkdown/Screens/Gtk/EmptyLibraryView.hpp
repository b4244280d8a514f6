#pragma once

#include "Screens/OpenPanels.hpp"

#include <gtkmm/box.h>
#include <gtkmm/button.h>

#include <string_view>

namespace tolm::screens {

// The start screen of a window with nothing to show: the program's name and
// the two ways in, a Markdown file or a folder.
class EmptyLibraryView : public Gtk::Box {
public:
    explicit EmptyLibraryView(OpenPanels& panels);

private:
    Gtk::Widget* actionRow(std::string_view title, std::string_view subtitle, std::string_view icon,
                           Gtk::Button* button);

    OpenPanels& panels_;
};

} // namespace tolm::screens
