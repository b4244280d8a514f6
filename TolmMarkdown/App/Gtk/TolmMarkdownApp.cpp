/*
 * Owns the process-wide parts and ties them to one Gtk::Application. The constructor connects the
 * signals, startup() builds what needs GTK initialised, and the shared services are built on first
 * use. Document windows get these parts by reference through openBrowserWindow(), so they have to
 * be gone before the parts are. A hidden document window is destroyed by a later sweep; quit()
 * closes the windows one by one, while terminate() ends the run after waiting a bounded time for
 * running saves.
 */
#include "App/Gtk/TolmMarkdownApp.hpp"

#include "App/Gtk/AboutView.hpp"
#include "App/Gtk/AboutWindow.hpp"
#include "App/Gtk/MainWindow.hpp"
#include "App/Gtk/KeyboardShortcutsWindow.hpp"
#include "App/Gtk/SecondaryWindowKeys.hpp"
#include "App/Gtk/TolmMarkdownCommands.hpp"
#include "App/Gtk/WindowStyles.hpp"
#include "Platform/BundleInfo.hpp"
#include "Platform/DefaultsStore.hpp"
#include "Platform/SoftwareUpdater.hpp"
#include "Platform/TerminationRequest.hpp"
#include "Platform/BundleResources.hpp"
#include "Screens/Gtk/SettingsWindow.hpp"
#include "Screens/SettingsViewSettings.hpp"
#include "Services/Gtk/AppearanceStyles.hpp"
#include "Services/Gtk/ApplicationActivity.hpp"
#include "Services/HelpDocument.hpp"
#include "Session/DocumentSaving.hpp"

#include <adwaita.h>
#include <gtkmm/icontheme.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <utility>

namespace tolm::app {
namespace {

Gio::Application::Flags applicationFlags(bool uiTest)
{
    auto flags = Gio::Application::Flags::HANDLES_OPEN;
    if (uiTest) {
        flags |= Gio::Application::Flags::NON_UNIQUE;
    }
    return flags;
}

} // namespace

TolmMarkdownApp::TolmMarkdownApp(services::LaunchArguments arguments, std::string applicationID)
    : arguments_(std::move(arguments)),
      application_(Gtk::Application::create(applicationID, applicationFlags(arguments_.uiTest))),
      intake_(*application_, delegate_), updateDialogs_(platform::BundleInfo::main().version, application_->gobj())
{
    application_->signal_startup().connect([this] { startup(); });
    application_->signal_activate().connect([this] {
        if (windows_.empty()) {
            openBrowserWindow().present();
        }
    });
    // Connected after the intake: the files are with the delegate by now,
    // and the first window takes them when it starts.
    application_->signal_open().connect([this](const Gio::Application::type_vec_files&, const Glib::ustring&) {
        // GApplication emits open instead of activate when files are passed, so the first window
        // has to be made here as well.
        if (windows_.empty()) {
            openBrowserWindow().present();
        }
    });
}

TolmMarkdownApp::~TolmMarkdownApp()
{
    // The recents handler and the window hooks call into commands_, so the connection and the
    // windows go first and commands_ last; its own destructor still needs application_.
    // settingsAppearance_ was made over a child of settings_ and so goes before it.
    recentsChanged_.disconnect();
    windows_.clear();
    settingsAppearance_.reset();
    settings_.reset();
    about_.reset();
    if (shortcuts_) {
        gtk_window_destroy(shortcuts_.get());
    }
    commands_.reset();
}

int TolmMarkdownApp::run()
{
    // argv points into the strings of arguments_, which therefore have to stay unchanged while the
    // application runs.
    std::vector<char*> argv;
    for (auto& argument : arguments_.forApplication) {
        argv.push_back(argument.data());
    }
    return application_->run(static_cast<int>(argv.size()), argv.data());
}

// Runs once in the primary instance, when GTK is initialised; a launch that hands its files over
// does not get here. The members made here are null until then, which is why openBrowserWindow()
// tests them.
void TolmMarkdownApp::startup()
{
    adw_init();
    // Our icon from the resources, also when running from the build tree.
    Gtk::IconTheme::get_for_display(Gdk::Display::get_default())
        ->add_search_path((platform::bundleResourceDirectory() / "icons").string());
    Gtk::Window::set_default_icon_name("app.tolmmarkdown");
    styles_ = std::make_unique<services::AppearanceStyles>();
    WindowStyles::install();
    activity_ = std::make_unique<services::ApplicationActivity>(*application_);
    activity_->signalDidBecomeActive().connect([this] {
        if (services_) {
            services_->applicationDidBecomeActive();
        }
    });
    sleepWatcher_ = std::make_unique<platform::SleepWatcher>();
    termination_ = std::make_unique<platform::TerminationRequest>([this] { terminate(); });
    // The constructor refreshes the menus at once, so focusedWindow() is called while commands_ is
    // still null and services_ may be too; it can count on neither.
    commands_ = std::make_unique<TolmMarkdownCommands>(
        *application_, [this] { return focusedWindow(); },
        TolmMarkdownCommands::ApplicationHandlers{
            .about = [this] { openAboutWindow(); },
            .settings = [this] { openSettings(); },
            .newWindow = [this] { openBrowserWindow().present(); },
            .quit = [this] { quit(); },
            .keyboardShortcuts = [this] { openKeyboardShortcuts(); },
        });
    application_->property_active_window().signal_changed().connect([this] { commands_->refresh(); });
}

// Builds the services together with usageRecorder_, so code that needs the recorder has to call
// this first.
services::AppServices& TolmMarkdownApp::services()
{
    if (!services_) {
        services::AppServices::Environment environment;
        environment.makeUpdater = [this](const platform::UpdaterConfiguration& configuration,
                                         platform::UpdaterDelegate& delegate) {
            return std::make_unique<platform::SoftwareUpdater>(configuration, delegate, updateDialogs_);
        };
        services_ = std::make_unique<services::AppServices>(arguments_, std::move(environment));
        usageRecorder_ = std::make_unique<usage::AnalyticsUsageRecorder>(services_->analytics(),
                                                                         [] { return services::helpDocumentURL(); });
        recentsChanged_ = services_->recents().items().signalChanged().connect([this](const auto&) {
            if (commands_) {
                commands_->refresh();
            }
        });
    }
    return *services_;
}

// One instance serves every document window and the Settings window. With the standard suite
// standardDefaults_ stays null and the shared store is used directly; with another suite a
// separate store is opened for the standard one.
screens::SettingsViewSettings& TolmMarkdownApp::viewSettings()
{
    if (!viewSettings_) {
        auto& shared = services().defaults();
        // Two instances of one suite would each write back only what they hold.
        if (shared.suiteName() != platform::DefaultsStore::kStandardSuite) {
            standardDefaults_ = std::make_unique<platform::DefaultsStore>();
        }
        viewSettings_ = std::make_unique<screens::SettingsViewSettings>(standardDefaults_ ? *standardDefaults_
                                                                                         : shared);
    }
    return *viewSettings_;
}

MainWindow& TolmMarkdownApp::openBrowserWindow()
{
    // Has to come before parts is filled in: it also makes usageRecorder_, which is dereferenced
    // there.
    auto& shared = services();
    WindowSharedParts parts{
        .scheduler = scheduler_,
        .usage = *usageRecorder_,
        .clipboard = clipboard_,
        .applicationIsActive = [this] { return activity_ && activity_->isActive(); },
        .applicationActiveChanged = activity_ ? &activity_->signalActiveChanged() : nullptr,
        .machineAwakeChanged = sleepWatcher_ ? &sleepWatcher_->signalAwakeChanged() : nullptr,
    };
    auto window = std::make_unique<MainWindow>(
        shared, parts, delegate_, viewSettings(),
        MainWindow::ApplicationHooks{
            .openWindow = [this] { openBrowserWindow().present(); },
            .openSettings = [this] { openSettings(); },
            .commandsChanged =
                [this] {
                    if (commands_) {
                        commands_->refresh();
                    }
                },
            .menu = commands_ ? commands_->menu() : Glib::RefPtr<Gio::Menu>(),
        });
    MainWindow& made = *window;
    windows_.push_back(std::move(window));
    application_->add_window(made);
    // The handler hangs on the window's own signal, so made is valid whenever it runs. Windows
    // hidden before the sweep runs share that one sweep.
    made.signal_hide().connect([this, &made] {
        // Not inside the window's own signal: the window goes on the next turn.
        hiddenWindows_.push_back(&made);
        if (!hiddenWindowsSweep_) {
            hiddenWindowsSweep_ =
                scheduler_.post([this] { dropHiddenWindows(); }, platform::Scheduler::Priority::afterRedraw);
        }
    });
    return made;
}

std::vector<MainWindow*> TolmMarkdownApp::browserWindows() const
{
    std::vector<MainWindow*> windows;
    for (const auto& window : windows_) {
        windows.push_back(window.get());
    }
    return windows;
}

// With Settings, About or no window in front, only the services are filled in. services_ is read
// directly, so asking does not build the services, and the pointer may be null.
FocusedWindow TolmMarkdownApp::focusedWindow()
{
    if (auto* window = dynamic_cast<MainWindow*>(application_->get_active_window())) {
        return window->focusedWindow();
    }
    FocusedWindow focused;
    focused.services = services_.get();
    return focused;
}

MainWindow* TolmMarkdownApp::windowAskingForSecondary() const
{
    // The main window in front, else the one last in front: the windows of
    // the application are listed as they were last focused.
    for (auto* window : application_->get_windows()) {
        if (auto* main = dynamic_cast<MainWindow*>(window); main != nullptr && main->get_visible()) {
            return main;
        }
    }
    return nullptr;
}

void TolmMarkdownApp::openAboutWindow()
{
    if (!about_) {
        auto& shared = services();
        about_ = std::make_unique<AboutWindow>(shared.preferences(), shared.appearanceMonitor());
        application_->add_window(about_->window());
    }
    about_->present(windowAskingForSecondary());
}

void TolmMarkdownApp::openSettings()
{
    auto& shared = services();
    if (!settings_) {
        settings_ = std::make_unique<screens::SettingsWindow>(
            screens::SettingsWindow::Stores{
                .preferences = shared.preferences(),
                .recents = shared.recents(),
                .updates = shared.updates(),
                .viewSettings = viewSettings(),
                .analytics = &shared.analytics(),
            },
            Gtk::make_managed<AboutView>(), scheduler_);
        // settings_ owns the window and the next call presents it again, so closing hides it
        // instead of destroying it.
        settings_->set_hide_on_close(true);
        addSecondaryWindowKeys(settings_->gobj());
        settingsAppearance_ = std::make_unique<services::WindowAppearance>(
            shared.preferences(), shared.appearanceMonitor(), *settings_->get_child());
        application_->add_window(*settings_);
    }
    // A window of its own over the main window it came from; never modal.
    auto* parent = windowAskingForSecondary();
    // Set again on every opening, since the main window in front may be another one than last
    // time, or there may be none.
    gtk_window_set_transient_for(settings_->gobj(), parent != nullptr ? GTK_WINDOW(parent->gobj()) : nullptr);
    settings_->present();
}

void TolmMarkdownApp::openKeyboardShortcuts()
{
    // GTK holds a toplevel until gtk_window_destroy(), so dropping our pointer alone would leave
    // the old window alive.
    if (shortcuts_) {
        // Made again each time: its titles follow the focused window, as the menu's do.
        gtk_window_destroy(shortcuts_.get());
    }
    shortcuts_ = platform::GObjectPtr<GtkWindow>::retained(
        makeKeyboardShortcutsWindow(application_->gobj(), G_MENU_MODEL(commands_->menu()->gobj())));
    auto* parent = windowAskingForSecondary();
    gtk_window_set_transient_for(shortcuts_.get(), parent != nullptr ? GTK_WINDOW(parent->gobj()) : nullptr);
    gtk_window_set_modal(shortcuts_.get(), TRUE);
    gtk_window_set_application(shortcuts_.get(), application_->gobj());
    gtk_window_present(shortcuts_.get());
}

void TolmMarkdownApp::quit()
{
    for (auto* window : browserWindows()) {
        window->close();
    }
    // A closed window is hidden but stays in windows_ until the sweep, so visibility is tested and
    // not emptiness. With two windows, one closed and one still asking, this is true, and Settings
    // and About stay open.
    const bool mainWindowsLeft = std::any_of(windows_.begin(), windows_.end(),
                                             [](const auto& window) { return window->get_visible(); });
    // A window that asks about unsaved edits keeps the program running.
    if (!mainWindowsLeft) {
        if (about_) {
            about_->window().hide();
        }
        if (settings_) {
            settings_->hide();
        }
    }
}

// Unlike quit(), this closes no window and asks nothing about unsaved edits; only saves already
// running are waited for.
void TolmMarkdownApp::terminate()
{
    // A session manager waits a few seconds at most before it kills us:
    // the saves get 5 s, the whole end (the settings' last write too) 10 s.
    constexpr auto kSaveWait = std::chrono::seconds(5);
    constexpr auto kEndBound = std::chrono::seconds(10);
    // A second request does not wait any more.
    if (terminationDeadline_) {
        application_->quit();
        return;
    }
    // Set before any waiting: it bounds the end and tells the next call that a request is already
    // under way. 128 + SIGTERM is the usual exit status for that signal, 128 + 15 = 143.
    terminationDeadline_.emplace(kEndBound, 128 + SIGTERM);
    std::vector<session::DocumentSaving*> saving;
    for (auto* window : browserWindows()) {
        if (auto& saves = window->session().documentSaving(); saves.isSaving()) {
            saving.push_back(&saves);
        }
    }
    // Counted in full before any callback is registered, so one that runs straight away cannot
    // bring the count to zero early. With two saves it goes 2, 1, 0, and the last one quits.
    savesAwaited_ = static_cast<int>(saving.size());
    if (saving.empty()) {
        // Ends the run as the last window closing would: the settings still
        // to be written are written as the services go.
        application_->quit();
        return;
    }
    // Quits after 5 s even if saves are still running, which leaves the other 5 s of the 10 s
    // bound for the services.
    terminationWait_ = scheduler_.postAfter(kSaveWait, [this] { application_->quit(); });
    for (auto* saves : saving) {
        saves->whenSavesEnd([this] {
            if (--savesAwaited_ == 0) {
                application_->quit();
            }
        });
    }
}

void TolmMarkdownApp::dropHiddenWindows()
{
    // The member list is emptied before the loop, so a window hidden while another is destroyed
    // goes into a new list and not into the one being walked.
    for (MainWindow* window : std::exchange(hiddenWindows_, {})) {
        // The pointer is only compared until it is found among the owned windows. A window listed
        // twice, because it was hidden, shown and hidden again, is simply not found the second
        // time.
        const auto found = std::find_if(windows_.begin(), windows_.end(),
                                        [window](const auto& held) { return held.get() == window; });
        if (found != windows_.end() && !(*found)->get_visible()) {
            windows_.erase(found);
        }
    }
}

} // namespace tolm::app
