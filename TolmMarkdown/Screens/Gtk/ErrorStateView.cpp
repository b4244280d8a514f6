/*
 * Lays out a failed open from top to bottom: a warning icon, the title, the message in a narrow
 * clamp and a row of buttons picked by the failure's flags. The failure is copied in and read once
 * during construction, so showing another one takes a new view. Clicks go directly to the recovery
 * reference, which must outlive the view.
 */
#include "Screens/Gtk/ErrorStateView.hpp"

#include "Screens/Gtk/ScreenWidgets.hpp"

#include <adwaita.h>
#include <gtkmm/button.h>
#include <gtkmm/image.h>

#include <functional>

namespace tolm::screens {

// The argument is moved into error_, so the body reads the member and not the emptied parameter.
ErrorStateView::ErrorStateView(FailedOpen error, FailedOpenRecovery& recovery)
    : Gtk::Box(Gtk::Orientation::VERTICAL, 12), error_(std::move(error)), recovery_(recovery)
{
    ScreenWidgets::installStyleSheet();
    set_name("error-state");
    set_hexpand(true);
    set_vexpand(true);
    set_valign(Gtk::Align::CENTER);
    set_halign(Gtk::Align::FILL);
    set_margin(32);

    auto* icon = Gtk::make_managed<Gtk::Image>();
    icon->set_from_icon_name("dialog-warning-symbolic");
    icon->set_pixel_size(28);
    icon->add_css_class("screen-secondary");
    append(*icon);

    // Shown verbatim: no markup, no mnemonics.
    auto* title = ScreenWidgets::label(error_.title, "title-3 screen-primary");
    title->set_use_markup(false);
    title->set_wrap(true);
    title->set_justify(Gtk::Justification::CENTER);
    append(*title);

    auto* message = ScreenWidgets::label(error_.message, "screen-secondary");
    message->set_use_markup(false);
    message->set_wrap(true);
    // Breaks inside a word when it has to, so a long unbroken string such as a path still fits the
    // clamp's 420.
    message->set_wrap_mode(Pango::WrapMode::WORD_CHAR);
    message->set_justify(Gtk::Justification::CENTER);
    GtkWidget* clamp = adw_clamp_new();
    adw_clamp_set_maximum_size(ADW_CLAMP(clamp), 420);
    adw_clamp_set_tightening_threshold(ADW_CLAMP(clamp), 420);
    adw_clamp_set_child(ADW_CLAMP(clamp), GTK_WIDGET(message->gobj()));
    gtk_box_append(gobj(), clamp);

    auto* buttons = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 10);
    buttons->set_halign(Gtk::Align::CENTER);
    // An action that is not present gets no button at all. The order of the calls below is the
    // order of the buttons. The lambda's references to locals are fine because it runs only inside
    // the constructor.
    const auto add = [&](bool present, const char* label, std::function<void()> action) {
        if (!present) {
            return;
        }
        auto* button = Gtk::make_managed<Gtk::Button>(label);
        button->signal_clicked().connect(std::move(action));
        buttons->append(*button);
    };
    add(error_.hasRetryURL, "Try Again", [this] { recovery_.retryFailedOpen(); });
    add(error_.canLocate, "Locate File", [this] { recovery_.presentOpenFilePanel(); });
    add(error_.canReauthorize, "Reauthorize Folder", [this] { recovery_.presentOpenFolderPanel(); });
    add(error_.canGoBack, "Back", [this] { recovery_.goBack(); });
    // With all four flags false the row is empty; hiding it keeps the box from adding its spacing
    // of 12 below the message.
    buttons->set_visible(buttons->get_first_child() != nullptr);
    append(*buttons);
}

} // namespace tolm::screens
