#pragma once

#include "Support/ToplevelWindows.hpp"

#include <gtk/gtk.h>

namespace tolm::test {

// The chooser GTK shows for a native panel when no portal is used, or null.
inline GtkWidget* shownFileChooser()
{
    for (GtkWidget* window : toplevelWindows()) {
        if (GTK_IS_FILE_CHOOSER(window) && gtk_widget_get_visible(window)) {
            return window;
        }
    }
    return nullptr;
}

} // namespace tolm::test
