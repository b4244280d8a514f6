#pragma once

#include "Platform/GObjectPtr.hpp"

#include <gtk/gtk.h>
#include <gtkmm/widget.h>

#include <functional>

namespace tolm::test {

// Calls `use` with each of `widget`'s event controllers.
inline void forEachController(Gtk::Widget& widget, const std::function<void(GObject*)>& use)
{
    const platform::GObjectPtr<GListModel> controllers(gtk_widget_observe_controllers(widget.gobj()));
    for (guint i = 0; i < g_list_model_get_n_items(controllers.get()); ++i) {
        const platform::GObjectPtr<GObject> controller(static_cast<GObject*>(g_list_model_get_item(controllers.get(), i)));
        use(controller.get());
    }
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

// What pressing `key` with `modifiers` in `widget` does through its shortcut
// controllers (its own and its class's, in GTK's order): the first shortcut
// with that key runs. True when one ran.
inline bool pressShortcut(Gtk::Widget& widget, guint key, GdkModifierType modifiers = GdkModifierType(0))
{
    const platform::GObjectPtr<GtkShortcutTrigger> pressed(gtk_keyval_trigger_new(key, modifiers));
    bool ran = false;
    forEachController(widget, [&](GObject* controller) {
        if (ran || !GTK_IS_SHORTCUT_CONTROLLER(controller)) {
            return;
        }
        auto* shortcuts = G_LIST_MODEL(controller);
        for (guint i = 0; i < g_list_model_get_n_items(shortcuts) && !ran; ++i) {
            const platform::GObjectPtr<GtkShortcut> shortcut(
                static_cast<GtkShortcut*>(g_list_model_get_item(shortcuts, i)));
            GtkShortcutTrigger* trigger = gtk_shortcut_get_trigger(shortcut.get());
            if (trigger != nullptr && gtk_shortcut_trigger_equal(trigger, pressed.get())) {
                ran = gtk_shortcut_action_activate(gtk_shortcut_get_action(shortcut.get()),
                                                   GTK_SHORTCUT_ACTION_EXCLUSIVE, widget.gobj(),
                                                   gtk_shortcut_get_arguments(shortcut.get()));
            }
        }
    });
    return ran;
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
