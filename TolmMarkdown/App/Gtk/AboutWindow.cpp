/*
 * Fills libadwaita's About window through its C interface, then wraps it as a Gtk::Window for the
 * rest of the class. The window is built once, and each present() shows that same window again
 * under the parent given.
 */
#include "App/Gtk/AboutWindow.hpp"

#include "App/AboutVersionLine.hpp"
#include "App/Gtk/AboutView.hpp"
#include "App/Gtk/SecondaryWindowKeys.hpp"

#include <adwaita.h>

namespace tolm::app {

AboutWindow::AboutWindow(const services::PreferenceStore& preferences, const services::AppearanceMonitor& monitor,
                         const platform::BundleInfo& bundle)
{
    GtkWidget* about = adw_about_window_new();
    auto* self = ADW_ABOUT_WINDOW(about);
    adw_about_window_set_application_name(self, "Tolm Markdown");
    adw_about_window_set_application_icon(self, "app.tolmmarkdown");
    adw_about_window_set_version(self, aboutVersionLine(bundle).c_str());
    adw_about_window_set_comments(self, (std::string(AboutView::kTagline) + "\n\n" + AboutView::kPrivacy).c_str());
    gtk_widget_set_name(about, "about-compact");
    gtk_window_set_title(GTK_WINDOW(about), "About Tolm Markdown");
    // Closing must not destroy the window, since window_ is a plain pointer that present() uses
    // again.
    gtk_window_set_hide_on_close(GTK_WINDOW(about), TRUE);
    addSecondaryWindowKeys(GTK_WINDOW(about));
    window_ = Glib::wrap(GTK_WINDOW(about));
    appearance_ = std::make_unique<services::WindowAppearance>(preferences, monitor, *window_);
}

AboutWindow::~AboutWindow()
{
    // The appearance object was given this window, so it goes first.
    appearance_.reset();
    // GTK itself holds on to toplevel windows, so dropping the pointer would not end this one.
    gtk_window_destroy(window_->gobj());
}

void AboutWindow::present(Gtk::Window* parent)
{
    // A window of its own over the one it came from, not a sheet: never modal.
    gtk_window_set_transient_for(window_->gobj(), parent != nullptr ? parent->gobj() : nullptr);
    gtk_window_set_modal(window_->gobj(), FALSE);
    window_->present();
}

} // namespace tolm::app
