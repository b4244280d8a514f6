/*
 * Supplies small building blocks and a style sheet for the screens. The functions share no state;
 * those that build a widget return it managed, so it belongs to the container it is added to. The
 * CSS classes they set take effect through the sheet, so a screen calls installStyleSheet as well
 * as using the pieces.
 */
#include "Screens/Gtk/ScreenWidgets.hpp"

#include "Services/Gtk/StyleSheets.hpp"

#include <gtkmm/icontheme.h>

namespace tolm::screens {
namespace {

constexpr const char* kApplicationIconName = "app.tolmmarkdown";

// Colours come from the application's named colours (@Canvas, @Border, ...),
// so the screens follow the light and dark appearance with everything else.
constexpr const char* kStyleSheet = R"css(
.screen-primary { color: @PrimaryText; }
.screen-secondary { color: @SecondaryText; }
.screen-accent { color: @Accent; }
.screen-divider { background-color: @Border; min-height: 1px; }
.empty-library-card {
  background-color: @ReadingSurface;
  border: 1px solid @Border;
  border-radius: 14px;
  box-shadow: 0 5px 14px rgba(0, 0, 0, 0.045);
}
.empty-library-tile { background-color: @Canvas; border-radius: 9px; color: @PrimaryText; }
.onboarding { background-color: @Canvas; }
.onboarding-tile { background-color: @Canvas; border-radius: 8px; color: @Accent; }
.onboarding-icon { border-radius: 13px; }
)css";

} // namespace

void ScreenWidgets::installStyleSheet()
{
    // The namespace is needed: an unqualified call would find this member function instead of the
    // free function of the same name.
    services::installStyleSheet(Gdk::Display::get_default(), kStyleSheet);
}

Gtk::Label* ScreenWidgets::label(std::string_view text, std::string_view classes)
{
    auto* label = Gtk::make_managed<Gtk::Label>(std::string(text));
    std::string_view rest = classes;
    // Takes one class name per turn. For "title-1 screen-primary" the first space is at 7, giving
    // "title-1" and leaving "screen-primary"; the next search finds no space, so the whole rest is
    // the name and the loop ends. Doubled spaces give empty names, which are skipped.
    while (!rest.empty()) {
        const auto space = rest.find(' ');
        const std::string_view name = rest.substr(0, space);
        if (!name.empty()) {
            label->add_css_class(std::string(name));
        }
        rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
    }
    return label;
}

Gtk::Image* ScreenWidgets::applicationIcon(int size)
{
    auto* image = Gtk::make_managed<Gtk::Image>();
    // Without this check GTK would draw its missing-image symbol for an unknown name.
    if (Gtk::IconTheme::get_for_display(Gdk::Display::get_default())->has_icon(kApplicationIconName)) {
        image->set_from_icon_name(kApplicationIconName);
    }
    image->set_pixel_size(size);
    // Reserves the square even when no icon was set, so the layout around it stays the same.
    image->set_size_request(size, size);
    hideFromAssistiveTools(*image);
    return image;
}

// One image serves as both symbol and tile: the widget is requested at tileSize, its background
// comes from tileClass, and the symbol is drawn at iconSize in the middle.
Gtk::Widget* ScreenWidgets::iconTile(std::string_view iconName, std::string_view tileClass, int tileSize,
                                     int iconSize)
{
    auto* image = Gtk::make_managed<Gtk::Image>();
    image->set_from_icon_name(std::string(iconName));
    image->set_pixel_size(iconSize);
    image->set_size_request(tileSize, tileSize);
    // Centring stops a larger parent from stretching the image, which would stretch the tile's
    // background with it.
    image->set_halign(Gtk::Align::CENTER);
    image->set_valign(Gtk::Align::CENTER);
    image->add_css_class(std::string(tileClass));
    hideFromAssistiveTools(*image);
    return image;
}

void ScreenWidgets::hideFromAssistiveTools(Gtk::Widget& widget)
{
    // The C function takes a variable list of states and values, which the -1 ends.
    gtk_accessible_update_state(GTK_ACCESSIBLE(widget.gobj()), GTK_ACCESSIBLE_STATE_HIDDEN, TRUE, -1);
}

void ScreenWidgets::describe(Gtk::Widget& widget, std::string_view label, std::string_view valueText)
{
    // A string view need not end in a null character, so it is copied before being passed as a C
    // string.
    const std::string name(label);
    gtk_accessible_update_property(GTK_ACCESSIBLE(widget.gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, name.c_str(), -1);
    // An empty value text leaves whatever value text was set earlier; it does not clear it.
    if (!valueText.empty()) {
        const std::string value(valueText);
        gtk_accessible_update_property(GTK_ACCESSIBLE(widget.gobj()), GTK_ACCESSIBLE_PROPERTY_VALUE_TEXT,
                                       value.c_str(), -1);
    }
}

Gtk::Widget* ScreenWidgets::divider(int indent)
{
    auto* line = Gtk::make_managed<Gtk::Box>();
    line->add_css_class("screen-divider");
    line->set_size_request(-1, 1);
    line->set_margin_start(indent);
    return line;
}

} // namespace tolm::screens
