#include "App/Gtk/MainWindow.hpp"

#include "App/Gtk/FileDropOverlay.hpp"
#include "App/Gtk/FilePanelView.hpp"
#include "App/Gtk/OnboardingSheet.hpp"
#include "App/Gtk/ReadingArea.hpp"
#include "App/Gtk/WindowAlerts.hpp"
#include "App/Gtk/WindowToolbar.hpp"
#include "App/MenuCommandState.hpp"
#include "Services/AppServices.hpp"
#include "Services/Gtk/WindowAppearance.hpp"

#include <adwaita.h>
#include <gtkmm/settings.h>

namespace tolm::app {

MainWindow::MainWindow(services::AppServices& services, WindowSharedParts parts, services::AppDelegate& delegate,
                       screens::SettingsViewSettings& viewSettings, ApplicationHooks hooks)
    : delegate_(delegate), hooks_(std::move(hooks)), host_(std::make_unique<SessionHost>(services, parts, display_))
{
    set_name("browser");
    set_default_size(kDefaultWidth, kDefaultHeight);
    set_show_menubar(true);

    auto& session = host_->session();
    toolbar_ = std::make_unique<WindowToolbar>(session, host_->commands(), display_, services.preferences());
    set_titlebar(toolbar_->headerBar());
    onboardingActions_ = std::make_unique<OnboardingActions>(session, host_->startup(), host_->commands());
    content_.set_size_request(kMinimumWidth, kMinimumHeight);
    content_.add_css_class("main-canvas");
    filePanelLayout_ = std::make_unique<FilePanelLayout>(parts.scheduler, [this] { host_->session().showSidebar.set(false); });
    filePanel_ = Gtk::make_managed<FilePanelView>(*filePanelLayout_, content_,
                                                  [this] { return host_->commands().canToggleSidebar(); });
    content_.append(*filePanel_);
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
    followFilePanel();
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

bool MainWindow::isFilePanelVisible() const
{
    const auto& session = host_->session();
    if (session.focusMode.get()) {
        return false;
    }
    return !host_->commands().canToggleSidebar() || session.showSidebar.get();
}

void MainWindow::followFilePanel()
{
    const auto visibilityMayHaveChanged = [this](const auto&) {
        auto& session = host_->session();
        // In focus mode the column is no part of the window at all.
        filePanel_->set_visible(!session.focusMode.get());
        const bool shown = isFilePanelVisible();
        if (shown != filePanelShown_) {
            filePanelShown_ = shown;
            const auto settings = Gtk::Settings::get_default();
            const bool reduceMotion = settings && !settings->property_gtk_enable_animations().get_value();
            filePanelLayout_->animate(shown, reduceMotion);
        }
    };
    auto& s = host_->session();
    connections_.push_back(s.focusMode.signalChanged().connect(visibilityMayHaveChanged));
    connections_.push_back(s.showSidebar.signalChanged().connect(visibilityMayHaveChanged));
    connections_.push_back(s.isSingleFile.signalChanged().connect(visibilityMayHaveChanged));
    connections_.push_back(s.folders.signalChanged().connect(visibilityMayHaveChanged));
    connections_.push_back(s.document.signalChanged().connect([this, last = std::optional<std::filesystem::path>()](
                                                                  const auto& document) mutable {
        const auto url = document ? std::optional(document->url) : std::nullopt;
        if (url != last) {
            last = url;
            filePanelLayout_->documentChanged(isFilePanelVisible());
        }
    }));
}

void MainWindow::appeared()
{
    if (appeared_) {
        return;
    }
    appeared_ = true;
    filePanelShown_ = isFilePanelVisible();
    filePanelLayout_->appear(filePanelShown_);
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
