/*
 * Puts text on the default display's clipboard as a copy of its own, and does nothing without a
 * display.
 */
#include "App/Gtk/DesktopClipboard.hpp"

#include <gdkmm/clipboard.h>
#include <gdkmm/display.h>

#include <string>

namespace tolm::app {

void DesktopClipboard::setText(std::string_view text)
{
    if (const auto display = Gdk::Display::get_default()) {
        display->get_clipboard()->set_text(Glib::ustring(std::string(text)));
    }
}

} // namespace tolm::app
