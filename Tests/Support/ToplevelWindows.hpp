#pragma once

#include "Platform/GObjectPtr.hpp"

#include <gtk/gtk.h>

#include <string_view>
#include <vector>

namespace tolm::test {

// Every toplevel window GTK keeps, in its list's order. GTK's list holds
// them, so the pointers stay good while the windows are open.
inline std::vector<GtkWidget*> toplevelWindows()
{
    std::vector<GtkWidget*> windows;
    GListModel* toplevels = gtk_window_get_toplevels();
    for (guint i = 0; i < g_list_model_get_n_items(toplevels); ++i) {
        const platform::GObjectPtr<GtkWidget> window(GTK_WIDGET(g_list_model_get_item(toplevels, i)));
        windows.push_back(window.get());
    }
    return windows;
}

// The first visible toplevel window of this widget name, or null.
inline GtkWidget* shownToplevelNamed(std::string_view name)
{
    for (GtkWidget* window : toplevelWindows()) {
        if (name == gtk_widget_get_name(window) && gtk_widget_get_visible(window)) {
            return window;
        }
    }
    return nullptr;
}

} // namespace tolm::test
