#pragma once

#include <gtk/gtk.h>
#include <gtkmm/widget.h>

#include <functional>

namespace tolm::test {

// Calls `use` with each of `widget`'s event controllers.
inline void forEachController(Gtk::Widget& widget, const std::function<void(GObject*)>& use)
{
    GListModel* controllers = gtk_widget_observe_controllers(widget.gobj());
    for (guint i = 0; i < g_list_model_get_n_items(controllers); ++i) {
        auto* controller = static_cast<GObject*>(g_list_model_get_item(controllers, i));
        use(controller);
        g_object_unref(controller);
    }
    g_object_unref(controllers);
}

// What pressing `key` with the focus on `widget` does; true when handled.
inline bool pressKey(Gtk::Widget& widget, guint key)
{
    gboolean handled = FALSE;
    forEachController(widget, [&](GObject* controller) {
        if (GTK_IS_EVENT_CONTROLLER_KEY(controller)) {
            g_signal_emit_by_name(controller, "key-pressed", key, 0u, GdkModifierType(0), &handled);
        }
    });
    return handled;
}

// A click of mouse `button` on `widget`: its click gestures for that button
// see a press and a release.
inline void clickWith(Gtk::Widget& widget, guint button)
{
    forEachController(widget, [&](GObject* controller) {
        if (GTK_IS_GESTURE_CLICK(controller) && gtk_gesture_single_get_button(GTK_GESTURE_SINGLE(controller)) == button) {
            g_signal_emit_by_name(controller, "pressed", 1, 2.0, 2.0);
            g_signal_emit_by_name(controller, "released", 1, 2.0, 2.0);
        }
    });
}

} // namespace tolm::test
