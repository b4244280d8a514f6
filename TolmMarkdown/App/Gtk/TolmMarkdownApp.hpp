#pragma once

#include "App/Gtk/DesktopClipboard.hpp"
#include "Platform/GObjectPtr.hpp"
#include "Platform/MainContext.hpp"
#include "Platform/ScopedConnection.hpp"
#include "Platform/ShutdownDeadline.hpp"
#include "Platform/SleepWatcher.hpp"
#include "Services/AppDelegate.hpp"
#include "Services/AppServices.hpp"
#include "Services/ApplicationIntake.hpp"
#include "Services/Gtk/UpdateDialogs.hpp"
#include "Services/LaunchArguments.hpp"
#include "UsageMonitor/AnalyticsUsageRecorder.hpp"
#include "App/FocusedWindow.hpp"

#include <gtkmm/application.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tolm::platform {
class DefaultsStore;
class TerminationRequest;
} // namespace tolm::platform
namespace tolm::screens {
class SettingsViewSettings;
class SettingsWindow;
} // namespace tolm::screens
namespace tolm::services {
class AppearanceStyles;
class ApplicationActivity;
class WindowAppearance;
} // namespace tolm::services

namespace tolm::app {

class AboutWindow;
class MainWindow;
class TolmMarkdownCommands;

// The application: one GApplication that takes the files and links of every
// launch (a second launch hands them over over D-Bus and exits), the
// process-wide services, built when the first window needs them, and the
// document windows.
class TolmMarkdownApp {
public:
    static constexpr const char* kApplicationID = "app.tolmmarkdown";

    // Under the UI-test switch the instance is not unique, so a test never
    // talks to a running copy of the program.
    explicit TolmMarkdownApp(services::LaunchArguments arguments, std::string applicationID = kApplicationID);
    ~TolmMarkdownApp();

    TolmMarkdownApp(const TolmMarkdownApp&) = delete;
    TolmMarkdownApp& operator=(const TolmMarkdownApp&) = delete;

    // Runs until the last window closes (or a second launch has handed over).
    int run();

    Gtk::Application& application() { return *application_; }
    services::AppServices& services();
    MainWindow& openBrowserWindow();
    std::vector<MainWindow*> browserWindows() const;
    void openAboutWindow();
    void openSettings();
    void openKeyboardShortcuts();
    // Closes every window; those with unsaved edits ask first.
    void quit();

    TolmMarkdownCommands& commands() { return *commands_; }
    // The main window that has the focus, as the menu sees it.
    FocusedWindow focusedWindow();
    AboutWindow* aboutWindow() const { return about_.get(); }
    screens::SettingsWindow* settingsWindow() const { return settings_.get(); }
    GtkWindow* keyboardShortcutsWindow() const { return shortcuts_.get(); }

private:
    void startup();
    // SIGTERM: ends the run once the running saves are over, within bounds.
    void terminate();
    // Drops the windows hidden since the last sweep (shown again: kept).
    void dropHiddenWindows();
    // The main window that Settings and About open over, if any is shown.
    MainWindow* windowAskingForSecondary() const;
    screens::SettingsViewSettings& viewSettings();

    // First, so it goes last: it bounds the whole end after SIGTERM, the
    // settings' last write as the services go included.
    std::optional<platform::ShutdownDeadline> terminationDeadline_;
    services::LaunchArguments arguments_;
    Glib::RefPtr<Gtk::Application> application_;
    services::AppDelegate delegate_;
    services::ApplicationIntake intake_;
    platform::MainContextScheduler scheduler_;
    DesktopClipboard clipboard_;
    services::UpdateDialogs updateDialogs_;
    std::unique_ptr<services::AppServices> services_;
    std::unique_ptr<usage::AnalyticsUsageRecorder> usageRecorder_;
    std::unique_ptr<platform::SleepWatcher> sleepWatcher_;
    std::unique_ptr<platform::TerminationRequest> termination_;
    std::unique_ptr<services::AppearanceStyles> styles_;
    std::unique_ptr<services::ApplicationActivity> activity_;
    std::unique_ptr<TolmMarkdownCommands> commands_;
    // The Settings window's steering keys live in the standard store, also in a
    // UI-test run; this is it only when the services hold another suite.
    std::unique_ptr<platform::DefaultsStore> standardDefaults_;
    std::unique_ptr<screens::SettingsViewSettings> viewSettings_;
    std::unique_ptr<screens::SettingsWindow> settings_;
    std::unique_ptr<services::WindowAppearance> settingsAppearance_;
    std::unique_ptr<AboutWindow> about_;
    platform::GObjectPtr<GtkWindow> shortcuts_;
    platform::ScopedConnection recentsChanged_;
    std::vector<std::unique_ptr<MainWindow>> windows_;
    // Hidden windows go on a later turn, not inside their own signal.
    std::vector<MainWindow*> hiddenWindows_;
    platform::ScheduledTask hiddenWindowsSweep_;
    // Windows whose save SIGTERM still waits for, and the end of that wait.
    int savesAwaited_ = 0;
    platform::ScheduledTask terminationWait_;
};

} // namespace tolm::app
