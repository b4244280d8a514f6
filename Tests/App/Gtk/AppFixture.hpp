#pragma once

// First: the settings folder must be in place before GTK reads it.
#include "Session/DocumentOpener.hpp"
#include "Support/TemporaryConfigHome.hpp"

#include "App/Gtk/MainWindow.hpp"
#include "App/Gtk/TolmMarkdownApp.hpp"
#include "App/Gtk/WindowAlerts.hpp"
#include "Support/GtkEnvironment.hpp"
#include "Support/TemporaryFolder.hpp"
#include "Support/WidgetLookup.hpp"

#include <adwaita.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

namespace tolm::app {

// The application as a UI-test launch makes it, registered (so its start-up
// has run) but driven by the test's own main-loop turns instead of run().
class AppFixture : public ::testing::Test {
protected:
    void SetUp() override { start({"-TolmMarkdownUITest", "-TolmMarkdownSkipOnboarding"}); }

    void TearDown() override { app.reset(); }

    void start(std::vector<std::string> arguments)
    {
        std::vector<const char*> argv{"tolm-markdown"};
        for (const auto& argument : arguments) {
            argv.push_back(argument.c_str());
        }
        static int count = 0;
        app = std::make_unique<TolmMarkdownApp>(
            services::LaunchArguments::parse(static_cast<int>(argv.size()), argv.data()),
            "app.tolmmarkdown.test.p" + std::to_string(::getpid()) + "w" + std::to_string(++count));
        ASSERT_TRUE(app->application().register_application());
    }

    // A new main window on screen, started.
    MainWindow& openWindow()
    {
        MainWindow& window = app->openBrowserWindow();
        window.present();
        EXPECT_TRUE(test::spinUntil([&] { return window.session().didStart.get(); }));
        return window;
    }

    // Opens `name` (written with `text`) in the window and waits until it is shown.
    std::filesystem::path show(MainWindow& window, const std::string& name, const std::string& text = "# Doc\n\nText.\n")
    {
        const auto file = files.write(name, text);
        window.session().documentOpener().openDocument(file, true, std::nullopt, false, std::string("sidebar"));
        EXPECT_TRUE(test::spinUntil([&] {
            const auto& document = window.session().document.get();
            return document && document->url == file;
        }));
        return file;
    }

    static bool actionEnabled(MainWindow& window, const char* name)
    {
        const auto action = window.lookup_action(name);
        return action && action->get_enabled();
    }

    // Lets the window follow its session (commands are refreshed once per turn).
    static void settle()
    {
        for (int turn = 0; turn < 5; ++turn) {
            while (g_main_context_iteration(nullptr, FALSE)) {
            }
        }
    }

    // Waits for the window's alert named `name` ("unsaved-changes" or
    // "session-alert") and answers it with `response`.
    static bool answer(MainWindow& window, const char* name, const char* response)
    {
        const bool shown = test::spinUntil([&] {
            auto* dialog = window.alerts().shownDialog();
            return dialog != nullptr && std::string(gtk_widget_get_name(dialog)) == name;
        });
        if (shown) {
            adw_message_dialog_response(ADW_MESSAGE_DIALOG(window.alerts().shownDialog()), response);
        }
        return shown;
    }

    test::TemporaryFolder files;
    std::unique_ptr<TolmMarkdownApp> app;
};

} // namespace tolm::app
