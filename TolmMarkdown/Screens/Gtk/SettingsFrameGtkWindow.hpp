#pragma once

#include "Screens/SettingsFrameWindow.hpp"

#include <gtkmm/widget.h>
#include <gtkmm/window.h>

namespace tolm::screens {

// A GTK window as the Settings frame coordinator sees it. GTK 4 can set a
// window's size and a least size for its content, but no greatest size and
// no live-resize state: the maximum is kept here and enforced by the
// coordinator putting the window back after each resize.
class SettingsFrameGtkWindow : public SettingsFrameWindow {
public:
    SettingsFrameGtkWindow(Gtk::Window& window, Gtk::Widget& titlebar, Gtk::Widget& content);

    std::optional<double> visibleScreenHeight() const override;
    double chromeHeight() const override;
    Size contentSize() const override;
    bool inLiveResize() const override { return false; }

    void makeResizable() override { window_.set_resizable(true); }
    void setMinimumContentSize(Size size) override;
    void setMaximumContentSize(Size size) override { maximum_ = size; }
    void setContentSize(Size size) override;

    const Size& maximumContentSize() const { return maximum_; }

private:
    Gtk::Window& window_;
    Gtk::Widget& titlebar_;
    Gtk::Widget& content_;
    Size maximum_;
};

} // namespace tolm::screens
