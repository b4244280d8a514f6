#pragma once

#include "App/Gtk/FileChooserDisplay.hpp"
#include "App/SessionHost.hpp"

#include <gtkmm/applicationwindow.h>
#include <gtkmm/box.h>
#include <sigc++/connection.h>

#include <functional>
#include <memory>
#include <vector>

namespace tolm::services {
class AppDelegate;
class WindowAppearance;
} // namespace tolm::services

namespace tolm::app {

class ReadingArea;

// One document window ("browser"): its session host, the reading area and
// the window's ties to the application (focus, start, the new-window action).
class MainWindow : public Gtk::ApplicationWindow {
public:
    static constexpr int kDefaultWidth = 1280;
    static constexpr int kDefaultHeight = 820;
    static constexpr int kMinimumWidth = 960;
    static constexpr int kMinimumHeight = 620;

    // `openWindow` opens another main window (for a URL queued in the services).
    MainWindow(services::AppServices& services, WindowSharedParts parts, services::AppDelegate& delegate,
               std::function<void()> openWindow);
    ~MainWindow() override;

    SessionHost& host() { return *host_; }
    session::WorkspaceSession& session() { return host_->session(); }
    ReadingArea& readingArea() { return *readingArea_; }

private:
    void appeared();

    services::AppDelegate& delegate_;
    std::function<void()> openWindow_;
    FileChooserDisplay display_{*this};
    std::unique_ptr<SessionHost> host_;
    Gtk::Box content_{Gtk::Orientation::VERTICAL};
    ReadingArea* readingArea_ = nullptr;
    std::unique_ptr<services::WindowAppearance> appearance_;
    bool appeared_ = false;
    std::vector<sigc::connection> connections_;
};

} // namespace tolm::app
