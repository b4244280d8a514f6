#include "App/Gtk/MainWindow.hpp"

#include "App/Gtk/ReadingArea.hpp"
#include "Services/AppServices.hpp"
#include "Services/Gtk/WindowAppearance.hpp"

#include <adwaita.h>

namespace tolm::app {

MainWindow::MainWindow(services::AppServices& services, WindowSharedParts parts, services::AppDelegate& delegate,
                       std::function<void()> openWindow)
    : delegate_(delegate), openWindow_(std::move(openWindow)),
      host_(std::make_unique<SessionHost>(services, parts, display_))
{
    set_name("browser");
    set_default_size(kDefaultWidth, kDefaultHeight);
    set_titlebar(*Glib::wrap(adw_header_bar_new()));
    content_.set_size_request(kMinimumWidth, kMinimumHeight);
    readingArea_ = Gtk::make_managed<ReadingArea>(host_->session(), host_->commands(), services.preferences(),
                                                  services.appearanceMonitor());
    content_.append(*readingArea_);
    set_child(content_);
    appearance_ = std::make_unique<services::WindowAppearance>(services.preferences(), services.appearanceMonitor(),
                                                               content_);

    connections_.push_back(signal_map().connect([this] { appeared(); }));
    connections_.push_back(signal_hide().connect([this] { host_->disappear(); }));
    connections_.push_back(property_is_active().signal_changed().connect(
        [this] { host_->keyWindowChanged(is_active()); }));
    host_->session().closeWindow.set([this] { close(); });
}

MainWindow::~MainWindow()
{
    for (auto& connection : connections_) {
        connection.disconnect();
    }
}

void MainWindow::appeared()
{
    if (appeared_) {
        return;
    }
    appeared_ = true;
    host_->appear(delegate_, [this](const std::filesystem::path& url) {
        host_->services().enqueueAdditionalURL(url);
        openWindow_();
    });
}

} // namespace tolm::app
