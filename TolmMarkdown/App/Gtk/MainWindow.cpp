#include "App/Gtk/MainWindow.hpp"

#include "App/Gtk/FileDropOverlay.hpp"
#include "App/Gtk/OnboardingSheet.hpp"
#include "App/Gtk/ReadingArea.hpp"
#include "App/Gtk/WindowAlerts.hpp"
#include "App/MenuCommandState.hpp"
#include "Services/AppServices.hpp"
#include "Services/Gtk/WindowAppearance.hpp"

#include <adwaita.h>

namespace tolm::app {

MainWindow::MainWindow(services::AppServices& services, WindowSharedParts parts, services::AppDelegate& delegate,
                       screens::SettingsViewSettings& viewSettings, ApplicationHooks hooks)
    : delegate_(delegate), hooks_(std::move(hooks)), host_(std::make_unique<SessionHost>(services, parts, display_))
{
    set_name("browser");
    set_default_size(kDefaultWidth, kDefaultHeight);
    set_titlebar(*Glib::wrap(adw_header_bar_new()));
    set_show_menubar(true);

    auto& session = host_->session();
    onboardingActions_ = std::make_unique<OnboardingActions>(session, host_->startup(), host_->commands());
    content_.set_size_request(kMinimumWidth, kMinimumHeight);
    readingArea_ = Gtk::make_managed<ReadingArea>(session, host_->commands(), services.preferences(),
                                                  services.appearanceMonitor());
    content_.append(*readingArea_);
    overlay_.set_child(content_);
    dropOverlay_ = Gtk::make_managed<FileDropOverlay>(overlay_, session);
    overlay_.add_overlay(*dropOverlay_);
    set_child(overlay_);
    appearance_ = std::make_unique<services::WindowAppearance>(services.preferences(), services.appearanceMonitor(),
                                                               overlay_);
    alerts_ = std::make_unique<WindowAlerts>(session, GTK_WINDOW(gobj()));
    onboarding_ = std::make_unique<OnboardingSheet>(*this, session, *onboardingActions_, viewSettings,
                                                    services.analytics(), hooks_.openSettings);

    addWindowActions();
    followSessionForCommands();
    connections_.push_back(signal_map().connect([this] { appeared(); }));
    connections_.push_back(signal_hide().connect([this] { host_->disappear(); }));
    connections_.push_back(property_is_active().signal_changed().connect([this] {
        host_->keyWindowChanged(is_active());
        hooks_.commandsChanged();
    }));
    // A window with unsaved edits asks first; "Don't Save" or a good save closes it.
    connections_.push_back(signal_close_request().connect([this] { return !host_->session().requestClose(); }, false));
    session.closeWindow.set([this] { close(); });
}

MainWindow::~MainWindow()
{
    for (auto& connection : connections_) {
        connection.disconnect();
    }
    if (pendingRefresh_ != 0) {
        g_source_remove(pendingRefresh_);
    }
    // The session's parts outlive the window's widgets only as long as this.
    onboarding_.reset();
    alerts_.reset();
}

FocusedWindow MainWindow::focusedWindow() const
{
    return {&host_->session(), &host_->commands(), &host_->folders(), &host_->services(),
            host_->sidebarCommandState()};
}

void MainWindow::appeared()
{
    if (appeared_) {
        return;
    }
    appeared_ = true;
    host_->appear(delegate_, [this](const std::filesystem::path& url) {
        host_->services().enqueueAdditionalURL(url);
        hooks_.openWindow();
    });
}

void MainWindow::addWindowActions()
{
    for (const auto& info : menuCommands()) {
        if (info.scope != CommandScope::window) {
            continue;
        }
        const MenuCommand command = info.command;
        auto action = Gio::SimpleAction::create(std::string(info.action));
        action->signal_activate().connect([this, command](const Glib::VariantBase&) {
            if (command == MenuCommand::closeWindow) {
                close();
            } else {
                performMenuCommand(command, focusedWindow());
            }
        });
        add_action(action);
        actions_[command] = action;
    }
    refreshCommands();
}

void MainWindow::followSessionForCommands()
{
    // The session changes several of these in one step; the menus are looked at once per turn.
    const auto later = [this](const auto&) {
        if (pendingRefresh_ == 0) {
            pendingRefresh_ = g_idle_add(
                [](gpointer self) -> gboolean {
                    auto* window = static_cast<MainWindow*>(self);
                    window->pendingRefresh_ = 0;
                    window->refreshCommands();
                    return G_SOURCE_REMOVE;
                },
                this);
        }
    };
    auto& s = host_->session();
    connections_.push_back(s.document.signalChanged().connect(later));
    connections_.push_back(s.interaction.signalChanged().connect(later));
    connections_.push_back(s.focusMode.signalChanged().connect(later));
    connections_.push_back(s.findBarVisible.signalChanged().connect(later));
    connections_.push_back(s.showEditingPreview.signalChanged().connect(later));
    connections_.push_back(s.history.signalChanged().connect(later));
    connections_.push_back(s.showSidebar.signalChanged().connect(later));
    connections_.push_back(s.isSingleFile.signalChanged().connect(later));
    connections_.push_back(s.folders.signalChanged().connect(later));
    connections_.push_back(s.activeHeadingID.signalChanged().connect(later));
    connections_.push_back(s.phase.signalChanged().connect(later));
    connections_.push_back(host_->services().recents().items().signalChanged().connect(later));
}

void MainWindow::refreshCommands()
{
    const auto focused = focusedWindow();
    for (auto& [command, action] : actions_) {
        action->set_enabled(isMenuCommandEnabled(command, focused));
    }
    if (is_active()) {
        hooks_.commandsChanged();
    }
}

} // namespace tolm::app
