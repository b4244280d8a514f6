#pragma once

#include <gtk/gtk.h>

namespace tolm::app {

// The Keyboard Shortcuts window (Ctrl+?): every command of `menu` that has an
// accelerator in `application`, one group per menu, titled as the menu shows
// it, plus F10 for the menu itself. Built from the menu as it is now, so
// titles that follow the window read as they do there. The caller presents
// it; GTK holds it until it is closed.
GtkWindow* makeKeyboardShortcutsWindow(GtkApplication* application, GMenuModel* menu);

} // namespace tolm::app
