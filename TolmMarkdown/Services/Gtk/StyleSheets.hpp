#pragma once

#include <gdkmm/display.h>
#include <gtk/gtk.h>

#include <string_view>

namespace tolm::services {

// Adds a style sheet to a display once: later calls with the same text for the
// same display do nothing, so views may call it each time they are built.
// Without a display (none opened yet) it does nothing.
void installStyleSheet(const Glib::RefPtr<Gdk::Display>& display, std::string_view css,
                       unsigned priority = GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);

} // namespace tolm::services
