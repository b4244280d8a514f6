#pragma once

#include <gtk/gtk.h>

namespace tolm::test {

// The chooser GTK shows for a native panel when no portal is used, or null.
inline GtkWidget* shownFileChooser()
{
    GListModel* toplevels = gtk_window_get_toplevels();
    for (guint i = 0; i < g_list_model_get_n_items(toplevels); ++i) {
        auto* window = GTK_WIDGET(g_list_model_get_item(toplevels, i));
        g_object_unref(window);
        if (GTK_IS_FILE_CHOOSER(window) && gtk_widget_get_visible(window)) {
            return window;
        }
    }
    return nullptr;
}

} // namespace tolm::test
