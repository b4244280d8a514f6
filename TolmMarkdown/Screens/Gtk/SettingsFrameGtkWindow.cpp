/*
 * Converts between content sizes, which leave out the title bar, and GTK's default window size,
 * which includes it. Reading subtracts the title bar's height and writing adds it back, so both
 * depend on chromeHeight giving the same answer. The window, title bar and content are held by
 * reference and must outlive this object.
 */
#include "Screens/Gtk/SettingsFrameGtkWindow.hpp"

#include <gdkmm/display.h>
#include <gdkmm/monitor.h>
#include <gdkmm/surface.h>
#include <giomm/listmodel.h>

#include <cmath>

namespace tolm::screens {

SettingsFrameGtkWindow::SettingsFrameGtkWindow(Gtk::Window& window, Gtk::Widget& titlebar, Gtk::Widget& content)
    : window_(window), titlebar_(titlebar), content_(content)
{
}

std::optional<double> SettingsFrameGtkWindow::visibleScreenHeight() const
{
    // GTK 4 reports no work area on every backend: the monitor's whole height stands in.
    auto display = window_.get_display();
    Glib::RefPtr<Gdk::Monitor> monitor;
    // A window has no surface until it is realized; the first monitor in the list is used then,
    // and with no monitor at all the result is empty.
    if (auto surface = window_.get_surface()) {
        monitor = display->get_monitor_at_surface(surface);
    }
    if (!monitor) {
        auto monitors = display->get_monitors();
        if (monitors->get_n_items() > 0) {
            monitor = std::dynamic_pointer_cast<Gdk::Monitor>(monitors->get_object(0));
        }
    }
    if (!monitor) {
        return std::nullopt;
    }
    Gdk::Rectangle geometry;
    monitor->get_geometry(geometry);
    return geometry.get_height();
}

double SettingsFrameGtkWindow::chromeHeight() const
{
    int minimum = 0;
    int natural = 0;
    int minimumBaseline = 0;
    int naturalBaseline = 0;
    titlebar_.measure(Gtk::Orientation::VERTICAL, -1, minimum, natural, minimumBaseline, naturalBaseline);
    // Before the first layout the allocated height is 0, so the measured natural height stands in;
    // afterwards the larger of the two counts.
    return std::max(natural, titlebar_.get_height());
}

SettingsFrameWindow::Size SettingsFrameGtkWindow::contentSize() const
{
    // The default size follows the user's resizing in GTK 4; it holds the title bar.
    int width = 0;
    int height = 0;
    window_.get_default_size(width, height);
    // An unset default size is reported as -1; the content's current allocation is used then, and
    // it needs no title bar subtracted.
    if (width <= 0 || height <= 0) {
        return {static_cast<double>(content_.get_width()), static_cast<double>(content_.get_height())};
    }
    return {static_cast<double>(width), height - chromeHeight()};
}

void SettingsFrameGtkWindow::setMinimumContentSize(Size size)
{
    // The minimum is placed on the content and not the window, so the title bar comes on top of
    // it. Fractions round to the nearest pixel: 419.6 becomes 420.
    content_.set_size_request(static_cast<int>(std::lround(size.width)), static_cast<int>(std::lround(size.height)));
}

void SettingsFrameGtkWindow::setContentSize(Size size)
{
    // The inverse of contentSize: with a title bar of 47, a content height of 553 sets a window
    // height of 600, which reads back as 553.
    window_.set_default_size(static_cast<int>(std::lround(size.width)),
                             static_cast<int>(std::lround(size.height + chromeHeight())));
}

} // namespace tolm::screens
