#include "App/Gtk/TolmMarkdownApp.hpp"

#include "App/Gtk/MainWindow.hpp"
#include "Platform/BundleInfo.hpp"
#include "Platform/SoftwareUpdater.hpp"
#include "Services/Gtk/AppearanceStyles.hpp"
#include "Services/Gtk/ApplicationActivity.hpp"
#include "Services/HelpDocument.hpp"

#include <adwaita.h>
#include <glibmm/main.h>

#include <algorithm>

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
      intake_(*application_, delegate_), updateDialogs_(platform::BundleInfo::main().version)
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
        if (windows_.empty()) {
            openBrowserWindow().present();
        }
    });
}

TolmMarkdownApp::~TolmMarkdownApp()
{
    windows_.clear();
}

int TolmMarkdownApp::run()
{
    std::vector<char*> argv;
    for (auto& argument : arguments_.forApplication) {
        argv.push_back(argument.data());
    }
    return application_->run(static_cast<int>(argv.size()), argv.data());
}

void TolmMarkdownApp::startup()
{
    adw_init();
    styles_ = std::make_unique<services::AppearanceStyles>();
    activity_ = std::make_unique<services::ApplicationActivity>(*application_);
    activity_->signalDidBecomeActive().connect([this] {
        if (services_) {
            services_->applicationDidBecomeActive();
        }
    });
    sleepWatcher_ = std::make_unique<platform::SleepWatcher>();
}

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
    }
    return *services_;
}

MainWindow& TolmMarkdownApp::openBrowserWindow()
{
    auto& shared = services();
    WindowSharedParts parts{
        .scheduler = scheduler_,
        .usage = *usageRecorder_,
        .clipboard = clipboard_,
        .applicationIsActive = [this] { return activity_ && activity_->isActive(); },
        .machineAwakeChanged = sleepWatcher_ ? &sleepWatcher_->signalAwakeChanged() : nullptr,
    };
    auto window = std::make_unique<MainWindow>(shared, parts, delegate_, [this] { openBrowserWindow().present(); });
    MainWindow& made = *window;
    windows_.push_back(std::move(window));
    application_->add_window(made);
    made.signal_hide().connect([this, &made] {
        // Not inside the window's own signal: the window goes on the next turn.
        Glib::signal_idle().connect_once([this, window = &made] { windowClosed(window); });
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

void TolmMarkdownApp::windowClosed(MainWindow* window)
{
    const auto found = std::find_if(windows_.begin(), windows_.end(),
                                    [window](const auto& held) { return held.get() == window; });
    if (found != windows_.end() && !(*found)->get_visible()) {
        windows_.erase(found);
    }
}

} // namespace tolm::app
