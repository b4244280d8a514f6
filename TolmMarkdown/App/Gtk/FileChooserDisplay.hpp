#pragma once

#include "Session/WindowDisplay.hpp"

#include <gtkmm/filechoosernative.h>
#include <gtkmm/window.h>

namespace tolm::app {

// A window's open panels as the desktop's native file chooser, and the file
// manager for revealing a file.
class FileChooserDisplay final : public session::WindowDisplay {
public:
    explicit FileChooserDisplay(Gtk::Window& parent) : parent_(parent) {}

    void presentOpenPanel(const session::OpenPanelRequest& request,
                          std::function<void(const std::filesystem::path&)> chosen) override;
    void revealInFileManager(const std::filesystem::path& url) override;

private:
    Gtk::Window& parent_;
    // The panel on screen; a new request replaces it.
    Glib::RefPtr<Gtk::FileChooserNative> chooser_;
};

} // namespace tolm::app
