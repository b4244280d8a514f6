/*
 * Builds the forms, sections and rows that the settings panes are assembled from, mixing gtkmm
 * widgets with libadwaita's C ones. A pane asks for its form, appends section boxes to it and adds
 * rows to each section. Switch rows stay in step with a stored value in both directions, and their
 * subscription is handed to the caller's connection list.
 */
#include "Screens/Gtk/SettingsRows.hpp"

#include "Screens/Gtk/ScreenWidgets.hpp"

#include <gtkmm/label.h>
#include <gtkmm/switch.h>

namespace tolm::screens {

Gtk::Box* makeSettingsPane(Gtk::ScrolledWindow& pane)
{
    pane.set_name("settings.content");
    pane.set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
    pane.set_vexpand(true);
    auto* form = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 18);
    form->set_margin(20);
    // Keeps a short form at its own height at the top instead of stretching it over the pane.
    form->set_valign(Gtk::Align::START);
    pane.set_child(*form);
    return form;
}

SettingsSection SettingsSection::make(std::string_view header, std::string_view footer)
{
    SettingsSection section;
    section.box = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 6);
    GtkWidget* group = adw_preferences_group_new();
    section.group = ADW_PREFERENCES_GROUP(group);
    if (!header.empty()) {
        // A string view need not end in a null character, so the text is copied before its pointer
        // goes to C.
        adw_preferences_group_set_title(section.group, std::string(header).c_str());
    }
    gtk_box_append(section.box->gobj(), group);
    if (!footer.empty()) {
        auto* label = ScreenWidgets::label(footer, "caption dim-label");
        label->set_wrap(true);
        label->set_xalign(0);
        section.box->append(*label);
    }
    return section;
}

// Goes into the group, not the box, so rows stay above the footer however late they are added.
void SettingsSection::add(Gtk::Widget& row) const
{
    adw_preferences_group_add(group, row.gobj());
}

// Keeps a reference to `value` in the switch's handler, so the observable must outlive the row.
Gtk::Widget* SettingsRows::switchRow(std::string_view title, const platform::Observable<bool>& value,
                                     std::function<void(bool)> store, StoreConnections& connections,
                                     std::string_view name)
{
    GtkWidget* row = adw_action_row_new();
    adw_preferences_row_set_title(ADW_PREFERENCES_ROW(row), std::string(title).c_str());
    // Underscores are plain text here, as in the "node_modules" title, not mnemonic marks.
    adw_preferences_row_set_use_underline(ADW_PREFERENCES_ROW(row), FALSE);
    auto* toggle = Gtk::make_managed<Gtk::Switch>();
    toggle->set_valign(Gtk::Align::CENTER);
    // Set before the handler is connected, so showing the stored value does not write it back.
    toggle->set_active(value.get());
    if (!name.empty()) {
        toggle->set_name(std::string(name));
    }
    ScreenWidgets::describe(*toggle, title);
    // Both handlers compare first, which ends the loop: a click stores true, the signal reports
    // true, and the switch already shows it.
    toggle->property_active().signal_changed().connect([toggle, store = std::move(store), &value] {
        if (toggle->get_active() != value.get()) {
            store(toggle->get_active());
        }
    });
    connections.add(value.signalChanged().connect([toggle](bool now) {
        if (toggle->get_active() != now) {
            toggle->set_active(now);
        }
    }));
    adw_action_row_add_suffix(ADW_ACTION_ROW(row), GTK_WIDGET(toggle->gobj()));
    // A click anywhere on the row flips the switch.
    adw_action_row_set_activatable_widget(ADW_ACTION_ROW(row), GTK_WIDGET(toggle->gobj()));
    return Gtk::manage(Glib::wrap(row));
}

Gtk::Widget* SettingsRows::labelledRow(std::string_view title, Gtk::Widget& content)
{
    GtkWidget* row = adw_action_row_new();
    adw_preferences_row_set_title(ADW_PREFERENCES_ROW(row), std::string(title).c_str());
    content.set_valign(Gtk::Align::CENTER);
    adw_action_row_add_suffix(ADW_ACTION_ROW(row), content.gobj());
    return Gtk::manage(Glib::wrap(row));
}

} // namespace tolm::screens
