#pragma once

#include "App/FilePanelLayout.hpp"
#include "App/FocusedWindow.hpp"
#include "App/Gtk/FileChooserDisplay.hpp"
#include "App/OnboardingActions.hpp"
#include "App/ScreenActions.hpp"
#include "App/SessionHost.hpp"
#include "App/WindowReadingEnvironment.hpp"
#include "Platform/ScopedConnection.hpp"
#include "Reader/Gtk/ExportSavePanel.hpp"
#include "Session/ExportCommands.hpp"

#include <giomm/menumodel.h>
#include <gtkmm/applicationwindow.h>
#include <gtkmm/box.h>
#include <gtkmm/eventcontrollerlegacy.h>
#include <gtkmm/overlay.h>

#include <functional>
#include <memory>
#include <vector>

namespace tolm::reader {
class OutlinePanel;
class ReaderScreen;
} // namespace tolm::reader
namespace tolm::workspace {
class WorkspaceSearchPanel;
}
namespace tolm::screens {
class SettingsViewSettings;
}
namespace tolm::services {
class AppDelegate;
class WindowAppearance;
} // namespace tolm::services

namespace tolm::app {

class FileDropOverlay;
class FilePanelView;
class OnboardingSheet;
class UpdateBannerSlot;
class WindowCommandActions;
class WindowVisibility;
class WindowAlerts;
class WindowToolbar;

// One document window ("browser"): its session host, the reading area, the
// drop target, the onboarding sheet and the alerts, the window's own menu
// commands ("win." actions), and its ties to the application (focus, start,
// the new-window action, closing with unsaved edits).
class MainWindow : public Gtk::ApplicationWindow {
public:
    static constexpr int kDefaultWidth = 1280;
    static constexpr int kDefaultHeight = 820;
    static constexpr int kMinimumWidth = 960;
    static constexpr int kMinimumHeight = 620;
    // The outline column takes its ideal width.
    static constexpr int kOutlineColumnWidth = 240;

    // What the window asks of the application.
    struct ApplicationHooks {
        // Opens another main window (for a URL queued in the services).
        std::function<void()> openWindow;
        std::function<void()> openSettings;
        // The window's commands changed their state or titles.
        std::function<void()> commandsChanged;
        // The application's menus, shown by the title bar's primary menu button.
        Glib::RefPtr<Gio::MenuModel> menu;
    };

    MainWindow(services::AppServices& services, WindowSharedParts parts, services::AppDelegate& delegate,
               screens::SettingsViewSettings& viewSettings, ApplicationHooks hooks);
    ~MainWindow() override;

    SessionHost& host() { return *host_; }
    session::WorkspaceSession& session() { return host_->session(); }
    reader::ReaderScreen& readerScreen() { return *readerScreen_; }
    WindowAlerts& alerts() { return *alerts_; }
    OnboardingSheet& onboarding() { return *onboarding_; }
    workspace::WorkspaceSearchPanel& workspaceSearch() { return *workspaceSearch_; }
    WindowToolbar& toolbar() { return *toolbar_; }
    FileDropOverlay& dropOverlay() { return *dropOverlay_; }
    FilePanelLayout& filePanelLayout() { return *filePanelLayout_; }
    FilePanelView& filePanel() { return *filePanel_; }
    // The trailing outline column; shown while the outline is presented.
    Gtk::Box& outlineColumn() { return outlineColumn_; }
    UpdateBannerSlot& updateBanner() { return *updateBanner_; }
    session::ExportCommands& exports() { return exports_; }
    WindowVisibility& visibility() { return *visibility_; }
    // Focus mode hides the panel; a window that lists nothing always shows
    // it; any other shows it while its sidebar is on.
    bool isFilePanelVisible() const;

    // What this window publishes for the menu bar.
    FocusedWindow focusedWindow();

private:
    void appeared();
    void followFilePanel();
    void followOutline();
    void followReadingView();
    void followDocumentForTitle();

    services::AppDelegate& delegate_;
    ApplicationHooks hooks_;
    FileChooserDisplay display_{*this};
    std::unique_ptr<SessionHost> host_;
    MenuCommandParts commandParts_;
    // Its ties to the session end before the session does.
    std::unique_ptr<WindowToolbar> toolbar_;
    std::unique_ptr<OnboardingActions> onboardingActions_;
    Gtk::Overlay overlay_;
    Gtk::Box content_{Gtk::Orientation::HORIZONTAL};
    std::unique_ptr<FilePanelLayout> filePanelLayout_;
    FilePanelView* filePanel_ = nullptr;
    bool filePanelShown_ = true;
    WindowReadingEnvironment readingEnvironment_{host_->session().document, host_->session().services().usage};
    ScreenActions screenActions_{host_->commands()};
    std::unique_ptr<reader::ReaderScreen> readerScreen_;
    Gtk::Box outlineColumn_;
    reader::ExportSavePanel exportPanels_{GTK_WINDOW(gobj())};
    session::ExportCommands exports_;
    UpdateBannerSlot* updateBanner_ = nullptr;
    FileDropOverlay* dropOverlay_ = nullptr;
    std::unique_ptr<WindowAlerts> alerts_;
    std::unique_ptr<OnboardingSheet> onboarding_;
    std::unique_ptr<workspace::WorkspaceSearchPanel> workspaceSearch_;
    std::unique_ptr<services::WindowAppearance> appearance_;
    std::unique_ptr<WindowVisibility> visibility_;
    std::unique_ptr<WindowCommandActions> commandActions_;
    bool appeared_ = false;
    // Until the window's first page comes, whether the reader has pressed a
    // key or a button: the page then leaves the keyboard where they put it.
    Glib::RefPtr<Gtk::EventControllerLegacy> firstInput_;
    bool readerPlacedKeyboard_ = false;
    std::vector<platform::ScopedConnection> connections_;
};

} // namespace tolm::app
