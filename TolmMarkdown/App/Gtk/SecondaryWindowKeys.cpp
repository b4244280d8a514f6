/*
 * Adds a shortcut controller that maps both keys to GTK's window.close action, so they take the
 * same path as the close button and a hide-on-close window is only hidden.
 */
#include "App/Gtk/SecondaryWindowKeys.hpp"

#include <gtk/gtk.h>

#include <initializer_list>
#include <utility>

namespace tolm::app {

void addSecondaryWindowKeys(GtkWindow* window)
{
    GtkEventController* keys = gtk_shortcut_controller_new();
    gtk_event_controller_set_name(keys, "secondary-window-keys");
    for (const auto& [key, modifiers] : {std::pair{GDK_KEY_Escape, GdkModifierType(0)},
                                         std::pair{GDK_KEY_w, GDK_CONTROL_MASK}}) {
        gtk_shortcut_controller_add_shortcut(
            GTK_SHORTCUT_CONTROLLER(keys),
            gtk_shortcut_new(gtk_keyval_trigger_new(key, modifiers), gtk_named_action_new("window.close")));
    }
    // The window takes ownership of the controller, so nothing is released here.
    gtk_widget_add_controller(GTK_WIDGET(window), keys);
}

} // namespace tolm::app
