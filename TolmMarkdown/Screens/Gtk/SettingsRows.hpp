#pragma once

#include "Platform/Observable.hpp"
#include "Platform/ScopedConnection.hpp"
#include "Screens/Gtk/ScreenWidgets.hpp"

#include <adwaita.h>
#include <gtkmm/box.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/togglebutton.h>
#include <sigc++/connection.h>

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tolm::screens {

// The connections a pane makes to long-lived stores, cut when the pane goes.
class StoreConnections {
public:
    void add(sigc::connection connection) { connections_.emplace_back(std::move(connection)); }

private:
    std::vector<platform::ScopedConnection> connections_;
};

// One section of a settings form: a header, its rows in a rounded group, and
// an optional footer below.
struct SettingsSection {
    Gtk::Box* box = nullptr;
    AdwPreferencesGroup* group = nullptr;

    static SettingsSection make(std::string_view header, std::string_view footer = {});
    void add(Gtk::Widget& row) const;
};

// Makes `pane` one of the Settings tabs: scrolling vertically on its own,
// named "settings.content"; returns the empty form inside it.
Gtk::Box* makeSettingsPane(Gtk::ScrolledWindow& pane);

// The rows the settings forms are made of, each written straight through to
// the store it shows.
struct SettingsRows {
    static Gtk::Widget* switchRow(std::string_view title, const platform::Observable<bool>& value,
                                  std::function<void(bool)> store, StoreConnections& connections,
                                  std::string_view name = {});
    // A row with a label and any content at its trailing end.
    static Gtk::Widget* labelledRow(std::string_view title, Gtk::Widget& content);

    // A segmented picker over the cases of an enumeration, in their order.
    template <typename Choice, std::size_t N>
    static Gtk::Widget* picker(std::string_view accessibleLabel, const std::array<Choice, N>& choices,
                               const platform::Observable<Choice>& value, std::function<void(Choice)> store,
                               StoreConnections& connections)
    {
        auto* box = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL);
        box->add_css_class("linked");
        box->set_valign(Gtk::Align::CENTER);
        ScreenWidgets::describe(*box, accessibleLabel);
        std::vector<Gtk::ToggleButton*> buttons;
        for (Choice choice : choices) {
            auto* button = Gtk::make_managed<Gtk::ToggleButton>(displayName(choice));
            if (!buttons.empty()) {
                button->set_group(*buttons.front());
            }
            button->set_active(choice == value.get());
            button->signal_toggled().connect([button, choice, store, &value] {
                if (button->get_active() && value.get() != choice) {
                    store(choice);
                }
            });
            buttons.push_back(button);
            box->append(*button);
        }
        connections.add(value.signalChanged().connect([buttons, choices](const Choice& now) {
            for (std::size_t i = 0; i < N; ++i) {
                if (choices[i] == now && !buttons[i]->get_active()) {
                    buttons[i]->set_active(true);
                }
            }
        }));
        return box;
    }
};

} // namespace tolm::screens
