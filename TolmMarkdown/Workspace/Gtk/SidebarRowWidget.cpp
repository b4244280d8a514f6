#include "Workspace/Gtk/SidebarRowWidget.hpp"

#include <gdk/gdkkeysyms.h>
#include <gtk/gtk.h>
#include <gtkmm/eventcontrollerkey.h>
#include <gtkmm/gestureclick.h>

namespace tolm::workspace {
namespace {

constexpr int kIndent = 14;
// A file's icon lines up with its folder's name, past the folder's arrow.
constexpr int kFileInset = 22;

using Kind = SidebarRow::Kind;
using Style = SidebarRow::TextStyle;

void setClass(Gtk::Widget& widget, const char* name, bool on)
{
    if (on) {
        widget.add_css_class(name);
    } else {
        widget.remove_css_class(name);
    }
}

} // namespace

SidebarRowWidget::SidebarRowWidget(GtkListItem* item, const Handlers& handlers)
    : Gtk::Box(Gtk::Orientation::HORIZONTAL), item_(item), handlers_(handlers)
{
    button_.add_css_class("flat");
    button_.set_focus_on_click(false);
    button_.set_hexpand(true);
    button_.signal_clicked().connect([this] { handlers_.clicked(row_); });
    title_.set_xalign(0);
    subtitle_.set_xalign(0);
    subtitle_.set_ellipsize(Pango::EllipsizeMode::MIDDLE);
    subtitle_.add_css_class("caption");
    subtitle_.add_css_class("dim-label");
    texts_.append(title_);
    texts_.append(subtitle_);
    texts_.set_hexpand(true);
    content_.append(arrow_);
    content_.append(icon_);
    content_.append(texts_);

    // The keyboard's disclosure for a focused folder row.
    auto keys = Gtk::EventControllerKey::create();
    keys->signal_key_pressed().connect(
        [this](guint key, guint, Gdk::ModifierType) {
            if (row_.kind != Kind::folder) return false;
            const bool collapse = key == GDK_KEY_Left || key == GDK_KEY_KP_Left || key == GDK_KEY_minus;
            const bool expand = key == GDK_KEY_Right || key == GDK_KEY_KP_Right || key == GDK_KEY_plus;
            if (!collapse && !expand) return false;
            handlers_.disclosure(row_, expand);
            return true;
        },
        false);
    add_controller(keys);
    auto menuClick = Gtk::GestureClick::create();
    menuClick->set_button(3);
    menuClick->signal_pressed().connect([this](int, double x, double y) {
        if (row_.kind != Kind::message) handlers_.contextMenu(row_, *this, x, y);
    });
    add_controller(menuClick);
}

unsigned SidebarRowWidget::position() const
{
    return gtk_list_item_get_position(item_);
}

bool SidebarRowWidget::isButton(Kind kind)
{
    return kind == Kind::folder || kind == Kind::folderHeader || kind == Kind::recent;
}

void SidebarRowWidget::placeContent(bool inButton)
{
    if (content_.get_parent() != nullptr) {
        if ((content_.get_parent() == &button_) == inButton) return;
        if (inButton) {
            remove(content_);
        } else {
            button_.unset_child();
            remove(button_);
        }
    }
    if (inButton) {
        button_.set_child(content_);
        append(button_);
    } else {
        append(content_);
    }
}

void SidebarRowWidget::show(const SidebarRow& lean, SidebarRow described)
{
    lean_ = lean;
    row_ = std::move(described);
    shown_ = true;
    const SidebarRow& row = row_;
    placeContent(isButton(row.kind));
    set_name(row.identifier.empty() ? "sidebar-row" : row.identifier);
    set_tooltip_text(row.kind == Kind::message ? "" : row.path);

    arrow_.set_visible(row.kind == Kind::folder);
    if (row.kind == Kind::folder) arrow_.set_from_icon_name(row.expanded ? "pan-down-symbolic" : "pan-end-symbolic");
    icon_.set_visible(row.kind == Kind::folder || row.kind == Kind::file || row.kind == Kind::recent);
    const bool folderIcon = row.kind == Kind::folder || (row.kind == Kind::recent && row.isDirectory);
    icon_.set_from_icon_name(folderIcon ? "folder-symbolic" : "text-x-generic-symbolic");

    title_.set_text(row.title);
    const bool message = row.kind == Kind::message;
    title_.set_wrap(message);
    title_.set_ellipsize(message ? Pango::EllipsizeMode::NONE : Pango::EllipsizeMode::MIDDLE);
    subtitle_.set_visible(row.subtitle.has_value());
    subtitle_.set_text(row.subtitle.value_or(""));

    const int indent = row.depth * kIndent;
    content_.set_margin_start(row.kind == Kind::file ? indent + kFileInset : indent);
    content_.set_margin_top(message ? 4 : 0);
    content_.set_margin_bottom(message ? 4 : 0);
    button_.set_size_request(-1, row.kind == Kind::folder ? 22 : -1);
    showStyles(row);
    showAccessibility(row);

    gtk_list_item_set_selectable(item_, row.kind == Kind::file);
    gtk_list_item_set_activatable(item_, row.kind == Kind::file);
}

void SidebarRowWidget::showStyles(const SidebarRow& row)
{
    const bool message = row.kind == Kind::message;
    setClass(icon_, "dim-label", row.kind == Kind::folder || (row.kind == Kind::recent && row.dimmed));
    setClass(title_, "dim-label", (message && row.style != Style::heading) || (row.kind == Kind::recent && row.dimmed));
    setClass(title_, "caption", message && row.style == Style::caption);
    setClass(title_, "heading", message && row.style == Style::heading);
    setClass(title_, "sidebar-folder-name", row.kind == Kind::folder);
    setClass(title_, "accent", row.kind == Kind::folderHeader && row.selected);
    setClass(title_, "sidebar-section", row.kind == Kind::folderHeader && !row.selected);
}

void SidebarRowWidget::showAccessibility(const SidebarRow& row)
{
    auto* accessible = GTK_ACCESSIBLE(gobj());
    if (row.accessibleLabel.empty()) {
        gtk_accessible_reset_property(accessible, GTK_ACCESSIBLE_PROPERTY_LABEL);
    } else {
        gtk_accessible_update_property(accessible, GTK_ACCESSIBLE_PROPERTY_LABEL, row.accessibleLabel.c_str(), -1);
    }
    if (row.kind == Kind::folder) {
        gtk_accessible_update_state(accessible, GTK_ACCESSIBLE_STATE_EXPANDED, row.expanded, -1);
    } else {
        gtk_accessible_reset_state(accessible, GTK_ACCESSIBLE_STATE_EXPANDED);
    }
    if (row.kind == Kind::folderHeader) {
        gtk_accessible_update_state(accessible, GTK_ACCESSIBLE_STATE_SELECTED, row.selected, -1);
    } else {
        gtk_accessible_reset_state(accessible, GTK_ACCESSIBLE_STATE_SELECTED);
    }
}

} // namespace tolm::workspace
