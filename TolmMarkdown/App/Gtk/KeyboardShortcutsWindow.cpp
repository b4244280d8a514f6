/*
 * Builds the shortcuts window from the live menu model instead of a fixed table. Each top-level
 * submenu becomes one group: its sections and nested submenus are walked recursively, and each
 * plain action with accelerators in the application gives one title and key entry. The groups are
 * then written out as GtkBuilder XML, which GTK turns into the widgets.
 */
#include "App/Gtk/KeyboardShortcutsWindow.hpp"

#include "App/Gtk/SecondaryWindowKeys.hpp"
#include "Platform/GObjectPtr.hpp"

#include <string>
#include <vector>

namespace tolm::app {
namespace {

struct Shortcut {
    std::string title;
    // GTK accelerators, space-separated.
    std::string accelerators;
};

struct Group {
    std::string title;
    std::vector<Shortcut> shortcuts;
};

// Gives an empty string both when the attribute is missing and when it is not a string, so callers
// need only one test. The "s" format hands over a copy, which has to be freed here.
std::string attribute(GMenuModel* menu, int index, const char* name)
{
    char* value = nullptr;
    if (!g_menu_model_get_item_attribute(menu, index, name, "s", &value)) {
        return {};
    }
    std::string text(value);
    g_free(value);
    return text;
}

// A menu label as shown: "_" marks a mnemonic, "__" is one underscore.
std::string shownLabel(const std::string& label)
{
    std::string shown;
    for (std::size_t i = 0; i < label.size(); ++i) {
        // For example "_Save__As" becomes "Save_As": the first "_" is followed by "S" and dropped,
        // the pair gives one underscore, and the extra step of i keeps its second half from being
        // read as a mnemonic.
        if (label[i] != '_') {
            shown += label[i];
        } else if (i + 1 < label.size() && label[i + 1] == '_') {
            shown += '_';
            ++i;
        }
    }
    return shown;
}

// Appends depth first, so entries from nested sections and submenus land in the same flat list, in
// menu order.
void collect(GtkApplication* application, GMenuModel* menu, std::vector<Shortcut>& shortcuts)
{
    for (int index = 0; index < g_menu_model_get_n_items(menu); ++index) {
        for (const char* link : {G_MENU_LINK_SECTION, G_MENU_LINK_SUBMENU}) {
            if (const platform::GObjectPtr<GMenuModel> inner(g_menu_model_get_item_link(menu, index, link)); inner) {
                collect(application, inner.get(), shortcuts);
            }
        }
        const std::string action = attribute(menu, index, G_MENU_ATTRIBUTE_ACTION);
        GVariant* target = g_menu_model_get_item_attribute_value(menu, index, G_MENU_ATTRIBUTE_TARGET, nullptr);
        if (target != nullptr) {
            // Items with a target (recent documents, appearances) have no keys.
            g_variant_unref(target);
            continue;
        }
        if (action.empty()) {
            continue;
        }
        // An action without keys gives an empty array, so the first element is tested; the array
        // is freed in either case.
        char** accelerators = gtk_application_get_accels_for_action(application, action.c_str());
        if (accelerators != nullptr && accelerators[0] != nullptr) {
            char* joined = g_strjoinv(" ", accelerators);
            shortcuts.push_back({shownLabel(attribute(menu, index, G_MENU_ATTRIBUTE_LABEL)), joined});
            g_free(joined);
        }
        g_strfreev(accelerators);
    }
}

// Accelerators such as "<Control>s" contain angle brackets and titles may contain "&"; put in raw,
// they would break the XML, and GtkBuilder ends the program on text it cannot parse.
std::string escaped(const std::string& text)
{
    char* markup = g_markup_escape_text(text.c_str(), -1);
    std::string result(markup);
    g_free(markup);
    return result;
}

std::string builderText(const std::vector<Group>& groups)
{
    std::string xml = "<interface><object class=\"GtkShortcutsWindow\" id=\"shortcuts\">"
                      "<child><object class=\"GtkShortcutsSection\">"
                      "<property name=\"section-name\">shortcuts</property>"
                      "<property name=\"max-height\">12</property>";
    for (const auto& group : groups) {
        xml += "<child><object class=\"GtkShortcutsGroup\"><property name=\"title\">" + escaped(group.title) +
               "</property>";
        for (const auto& shortcut : group.shortcuts) {
            xml += "<child><object class=\"GtkShortcutsShortcut\"><property name=\"title\">" +
                   escaped(shortcut.title) + "</property><property name=\"accelerator\">" +
                   escaped(shortcut.accelerators) + "</property></object></child>";
        }
        xml += "</object></child>";
    }
    return xml + "</object></child></object></interface>";
}

} // namespace

GtkWindow* makeKeyboardShortcutsWindow(GtkApplication* application, GMenuModel* menu)
{
    std::vector<Group> groups;
    for (int index = 0; index < g_menu_model_get_n_items(menu); ++index) {
        const platform::GObjectPtr<GMenuModel> submenu(g_menu_model_get_item_link(menu, index, G_MENU_LINK_SUBMENU));
        Group group{shownLabel(attribute(menu, index, G_MENU_ATTRIBUTE_LABEL)), {}};
        if (submenu) {
            collect(application, submenu.get(), group.shortcuts);
        }
        // Menus without a single accelerator leave no empty heading, so the F10 entry below goes
        // to the first group that has keys.
        if (!group.shortcuts.empty()) {
            groups.push_back(std::move(group));
        }
    }
    // The menu itself opens with F10, from any main window.
    if (!groups.empty()) {
        groups.front().shortcuts.insert(groups.front().shortcuts.begin(), Shortcut{"Show Main Menu", "F10"});
    }
    const platform::GObjectPtr<GtkBuilder> builder(gtk_builder_new_from_string(builderText(groups).c_str(), -1));
    // The id must match the one written by builderText.
    auto* window = GTK_WINDOW(gtk_builder_get_object(builder.get(), "shortcuts"));
    gtk_widget_set_name(GTK_WIDGET(window), "keyboard-shortcuts");
    addSecondaryWindowKeys(window);
    return window;
}

} // namespace tolm::app
