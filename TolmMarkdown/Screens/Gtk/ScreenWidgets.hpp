#pragma once

#include <gtkmm/box.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>
#include <gtkmm/widget.h>

#include <string>
#include <string_view>

namespace tolm::screens {

// The pieces the entry screens share, drawn with the named colours.
class ScreenWidgets {
public:
    // The screens' style sheet on the default display, installed once.
    static void installStyleSheet();

    // A label with the given CSS classes (space-separated).
    static Gtk::Label* label(std::string_view text, std::string_view classes);
    // The application's icon at `size`, or an empty space of that size when
    // the icon theme has none.
    static Gtk::Image* applicationIcon(int size);
    // A symbol centred in a rounded tile; hidden from assistive tools.
    static Gtk::Widget* iconTile(std::string_view iconName, std::string_view tileClass, int tileSize, int iconSize);
    static void hideFromAssistiveTools(Gtk::Widget& widget);
    // The name assistive tools read for `widget`, and its value text when given.
    static void describe(Gtk::Widget& widget, std::string_view label, std::string_view valueText = {});
    // A 1 px hairline in the border colour, indented from the leading edge.
    static Gtk::Widget* divider(int indent);
};

} // namespace tolm::screens
