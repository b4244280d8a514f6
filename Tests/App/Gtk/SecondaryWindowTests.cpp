/*
 * Opens the app's secondary windows over a live main window and checks which window they belong
 * to: settings, the shortcuts list, alerts, export choosers and update notices. A test triggers
 * the window through an action, session state or a service, spins the main loop until it is there,
 * then reads its transient parent. The shortcuts test also compares the command table from
 * menuCommands() with the widgets GTK built for it.
 */
#include "App/Gtk/AppFixture.hpp"

#include "App/MenuCommand.hpp"
#include "Screens/Gtk/SettingsWindow.hpp"
#include "Services/Gtk/UpdateDialogs.hpp"
#include "Session/RenderedPageExporting.hpp"
#include "Session/SessionAlert.hpp"
#include "Support/ControllerEvents.hpp"
#include "Support/FileChooserLookup.hpp"
#include "Support/ToplevelWindows.hpp"

#include <gdk/gdkkeysyms.h>

#include <map>
#include <sstream>

namespace tolm::app {
namespace {

using SecondaryWindowTest = AppFixture;

const std::pair<guint, GdkModifierType> kClosingKeys[] = {
    {GDK_KEY_Escape, GdkModifierType(0)},
    {GDK_KEY_w, GDK_CONTROL_MASK},
};

// Opens and closes once per key, so the second pass also shows that settings can be opened again
// after it was closed.
TEST_F(SecondaryWindowTest, SettingsOpensOverItsMainWindowAndClosesWithEscapeOrCtrlW)
{
    auto& main = openWindow();
    for (const auto& [key, modifiers] : kClosingKeys) {
        SCOPED_TRACE(key);
        app->application().activate_action("settings");
        ASSERT_TRUE(test::spinUntil([&] { return app->settingsWindow() != nullptr && app->settingsWindow()->get_mapped(); }));
        auto& settings = *app->settingsWindow();
        EXPECT_EQ(settings.get_transient_for(), &main);
        EXPECT_FALSE(settings.get_modal());
        EXPECT_TRUE(test::pressShortcut(settings, key, modifiers));
        // The next pass waits for a mapped settings window, so this one has to be hidden by then.
        // The reference is still read after the close, which needs the window to be hidden and
        // kept, not freed.
        EXPECT_TRUE(test::spinUntil([&] { return !settings.get_visible(); }));
    }
    // Ctrl+W there closes Settings only, never the main window behind it.
    EXPECT_TRUE(main.get_visible());
}

// Every shortcut the Keyboard Shortcuts window lists: title to accelerators, by group.
std::map<std::string, std::map<std::string, std::string>> listedShortcuts(GtkWindow* window)
{
    std::map<std::string, std::map<std::string, std::string>> groups;
    for (auto* widget : test::descendants(*Glib::wrap(GTK_WIDGET(window)))) {
        if (!GTK_IS_SHORTCUTS_GROUP(widget->gobj())) {
            continue;
        }
        char* group = nullptr;
        // g_object_get hands out a copy of a string property, which the caller frees. The group
        // title is freed only after the inner walk, which still uses it as the map key.
        g_object_get(widget->gobj(), "title", &group, nullptr);
        for (auto* inner : test::descendants(*widget)) {
            if (GTK_IS_SHORTCUTS_SHORTCUT(inner->gobj())) {
                char* title = nullptr;
                char* accelerator = nullptr;
                g_object_get(inner->gobj(), "title", &title, "accelerator", &accelerator, nullptr);
                // A shortcut without an accelerator is kept with an empty string, since
                // std::string can't be built from a null pointer.
                groups[group][title] = accelerator != nullptr ? accelerator : "";
                g_free(title);
                g_free(accelerator);
            }
        }
        g_free(group);
    }
    return groups;
}

// Goes from the command table to the window: a command with accelerators must turn up in exactly
// one group, matched by its first accelerator and, with one exception, its title. Entries in the
// window that match no command are passed over.
TEST_F(SecondaryWindowTest, KeyboardShortcutsListsEveryShortcutByMenu)
{
    auto& main = openWindow();
    auto& application = app->application();
    EXPECT_EQ(application.get_accels_for_action("app.keyboard-shortcuts"),
              std::vector<Glib::ustring>{"<Control>question"});
    application.activate_action("keyboard-shortcuts");
    ASSERT_TRUE(test::spinUntil([&] {
        return app->keyboardShortcutsWindow() != nullptr &&
               gtk_widget_get_mapped(GTK_WIDGET(app->keyboardShortcutsWindow()));
    }));
    GtkWindow* window = app->keyboardShortcutsWindow();
    EXPECT_STREQ(gtk_widget_get_name(GTK_WIDGET(window)), "keyboard-shortcuts");
    EXPECT_EQ(gtk_window_get_transient_for(window), GTK_WINDOW(main.gobj()));

    const auto groups = listedShortcuts(window);
    // Keys as GTK reads them: it writes "<Control><Shift>o" back as "<Shift><Control>o".
    using Key = std::pair<guint, GdkModifierType>;
    const auto parsed = [](const std::string& accelerator) {
        Key key{};
        EXPECT_TRUE(gtk_accelerator_parse(accelerator.c_str(), &key.first, &key.second)) << accelerator;
        return key;
    };
    // The menu each command is listed under, as the primary menu holds them.
    const std::map<MenuCommand, std::string> menuOf{
        {MenuCommand::quit, "Tolm Markdown"},   {MenuCommand::newWindow, "File"},
        {MenuCommand::openFolder, "File"},      {MenuCommand::save, "File"},
        {MenuCommand::closeWindow, "File"},     {MenuCommand::findPrevious, "Edit"},
        {MenuCommand::findInFolder, "Edit"},    {MenuCommand::toggleSidebar, "View"},
        {MenuCommand::zoomIn, "View"},          {MenuCommand::toggleEditing, "View"},
        {MenuCommand::bold, "Format"},          {MenuCommand::link, "Format"},
        {MenuCommand::back, "Go"},              {MenuCommand::quickOpenFile, "Go"},
        {MenuCommand::nextDocument, "Go"},
    };
    int listed = 0;
    for (const auto& info : menuCommands()) {
        if (info.accelerators.empty()) {
            continue;
        }
        SCOPED_TRACE(info.action);
        const Key first = parsed(std::string(info.accelerators.front()));
        std::vector<std::string> foundIn;
        for (const auto& [group, shortcuts] : groups) {
            for (const auto& [title, accelerators] : shortcuts) {
                // The sidebar command is matched by key alone, whatever the listed title, so its
                // accelerator is compared with the entries of every group and must be unique among
                // them.
                const bool sameTitle = title == info.title || info.command == MenuCommand::toggleSidebar;
                if (!sameTitle) {
                    continue;
                }
                // An entry may hold several accelerators split by spaces: "<Control>plus
                // <Control>equal <Control>KP_Add" gives three rounds here, and the command's first
                // accelerator may match any of them.
                std::istringstream each(accelerators);
                for (std::string accelerator; each >> accelerator;) {
                    if (parsed(accelerator) == first) {
                        foundIn.push_back(group);
                    }
                }
            }
        }
        // No hit means the command isn't listed, two mean it is listed twice. The front() below
        // also needs at least one element.
        ASSERT_EQ(foundIn.size(), 1U);
        if (const auto menu = menuOf.find(info.command); menu != menuOf.end()) {
            EXPECT_EQ(foundIn.front(), menu->second);
        }
        ++listed;
    }
    // Commands without accelerators are skipped, so the count keeps the loop from passing with
    // little or nothing compared.
    EXPECT_GT(listed, 25);
    EXPECT_EQ(groups.at("Tolm Markdown").at("Settings…"), "<Control>comma");
    EXPECT_EQ(groups.at("Tolm Markdown").at("Show Main Menu"), "F10");
    EXPECT_EQ(groups.at("Help").at("Keyboard Shortcuts"), "<Control>question");
    EXPECT_EQ(groups.at("View").at("Zoom In"), "<Control>plus <Control>equal <Control>KP_Add");

    EXPECT_TRUE(test::pressShortcut(*Glib::wrap(GTK_WIDGET(window)), GDK_KEY_w, GDK_CONTROL_MASK));
    EXPECT_TRUE(test::spinUntil([&] { return !gtk_widget_get_visible(GTK_WIDGET(window)); }));
}

TEST_F(SecondaryWindowTest, AlertsAndExportChoosersAreSheetsOfTheirWindow)
{
    auto& main = openWindow();
    show(main, "Doc.md");
    main.session().alert.set(session::SessionAlert::make("Couldn't save", "The document is still open."));
    ASSERT_TRUE(test::spinUntil([&] { return main.alerts().shownDialog() != nullptr; }));
    GtkWindow* alert = GTK_WINDOW(main.alerts().shownDialog());
    EXPECT_EQ(gtk_window_get_transient_for(alert), GTK_WINDOW(main.gobj()));
    EXPECT_TRUE(gtk_window_get_modal(alert));
    ASSERT_TRUE(answer(main, "session-alert", WindowAlerts::kOKResponse));

    // PDF export waits for the page it prints.
    ASSERT_TRUE(test::spinUntil([&] {
        // The session holds the exporter weakly: lock() gives null while none is alive, which
        // counts as not ready, and the local pointer keeps it alive for the second call.
        const auto exporter = main.session().renderedPageExporter.lock();
        return exporter && exporter->isReadyForExport();
    }));
    for (const char* action : {"export-html", "export-pdf"}) {
        SCOPED_TRACE(action);
        settle();
        main.activate_action(std::string("win.") + action);
        GtkWidget* chooser = nullptr;
        ASSERT_TRUE(test::spinUntil([&] { return (chooser = test::shownFileChooser()) != nullptr; }));
        EXPECT_EQ(gtk_window_get_transient_for(GTK_WINDOW(chooser)), GTK_WINDOW(main.gobj()));
        EXPECT_TRUE(gtk_window_get_modal(GTK_WINDOW(chooser)));
        gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_CANCEL);
        // The first chooser has to be gone before the PDF pass, or the lookup would find it again
        // and check the wrong window.
        EXPECT_TRUE(test::spinUntil([] { return test::shownFileChooser() == nullptr; }));
    }
}

TEST_F(SecondaryWindowTest, TheUpdatersNoticesBelongToTheWindowLastUsed)
{
    auto& main = openWindow();
    // The dialogs get the application and no window, so the parent checked below has to be one
    // that UpdateDialogs finds through it.
    services::UpdateDialogs dialogs("2.3", app->application().gobj());
    dialogs.showUpToDate();
    GtkWindow* notice = nullptr;
    ASSERT_TRUE(test::spinUntil([&] {
        notice = GTK_WINDOW(test::shownToplevelNamed("updates.dialog"));
        return notice != nullptr;
    }));
    EXPECT_EQ(gtk_window_get_transient_for(notice), GTK_WINDOW(main.gobj()));
    EXPECT_TRUE(gtk_window_get_modal(notice));
    gtk_window_destroy(notice);
}

} // namespace
} // namespace tolm::app
