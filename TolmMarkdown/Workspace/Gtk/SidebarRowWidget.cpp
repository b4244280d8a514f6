#include "Workspace/Gtk/SidebarRowWidget.hpp"

#include <gdk/gdkkeysyms.h>
#include <gtk/gtk.h>
#include <gtkmm/eventcontrollerfocus.h>
#include <gtkmm/eventcontrollerkey.h>
#include <gtkmm/gestureclick.h>
#include <gtkmm/icontheme.h>
#include <gtkmm/snapshot.h>
#include <gtkmm/tooltip.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <utility>

namespace tolm::workspace {
namespace {

constexpr int kIndent = 14;
// A file's icon lines up with its folder's name, past the folder's arrow.
constexpr int kFileInset = 22;
constexpr int kIconSize = 16;
constexpr int kSpacing = 6;
constexpr int kPadding = 4;
constexpr int kMessageMargin = 4;
// What the theme's "dim-label" and "caption" styles do to a text.
constexpr double kDimmed = 0.55;
constexpr double kCaptionScale = 0.82;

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

int pixels(int pangoUnits)
{
    return static_cast<int>(std::ceil(static_cast<double>(pangoUnits) / PANGO_SCALE));
}

void translate(GtkSnapshot* snapshot, float x, float y)
{
    const graphene_point_t by = GRAPHENE_POINT_INIT(x, y);
    gtk_snapshot_translate(snapshot, &by);
}

GdkRGBA faded(GdkRGBA color, double alpha)
{
    color.alpha *= static_cast<float>(alpha);
    return color;
}

// Line heights of a font, so a row's height never needs its text. Asking
// the font is slow next to everything else a row does, so each font is asked
// once.
struct LineHeights {
    int line = 0;
    int captionLine = 0;
};

LineHeights lineHeights(const Glib::RefPtr<Pango::Context>& context)
{
    static std::map<std::string, LineHeights> known;
    const auto font = context->get_font_description();
    auto [entry, added] = known.try_emplace(font.to_string());
    if (added) {
        const auto metrics = context->get_metrics(font);
        entry->second.line = pixels(metrics.get_ascent() + metrics.get_descent());
        entry->second.captionLine = static_cast<int>(std::ceil(entry->second.line * kCaptionScale));
    }
    return entry->second;
}

} // namespace

SidebarRowWidget::SidebarRowWidget(GtkListItem* item, const Handlers& handlers)
    : Glib::ObjectBase("TolmSidebarRow"),
      Glib::ExtraClassInit([](void* klass, void*) {
          gtk_widget_class_set_accessible_role(GTK_WIDGET_CLASS(klass), GTK_ACCESSIBLE_ROLE_BUTTON);
      }),
      item_(item), handlers_(handlers), title_(create_pango_layout("")), subtitle_(create_pango_layout(""))
{
    set_focus_on_click(false);
    // The tooltip (the row's path) is asked for when shown: setting its text
    // on every row shown would ask the display where the pointer is each time.
    set_has_tooltip(true);
    signal_query_tooltip().connect(
        [this](int, int, bool, const Glib::RefPtr<Gtk::Tooltip>& tooltip) -> bool {
            if (row_.kind == Kind::message || row_.path.empty()) return false;
            tooltip->set_text(row_.path);
            return true;
        },
        false);
    title_->set_ellipsize(Pango::EllipsizeMode::MIDDLE);
    subtitle_->set_ellipsize(Pango::EllipsizeMode::MIDDLE);
    Pango::AttrList caption;
    auto scale = Pango::Attribute::create_attr_scale(kCaptionScale);
    caption.insert(scale);
    subtitle_->set_attributes(caption);
    addControllers();
    // GTK wants a widget's children gone before it is finalized, which is
    // before this object's destructor runs when the list drops the row.
    signal_destroy().connect([this] {
        if (message_) message_->unparent();
        message_.reset();
    });
}

SidebarRowWidget::~SidebarRowWidget() = default;

void SidebarRowWidget::addControllers()
{
    auto keys = Gtk::EventControllerKey::create();
    keys->signal_key_pressed().connect([this](guint key, guint, Gdk::ModifierType) { return keyPressed(key); },
                                       false);
    add_controller(keys);
    // A click acts on release, as a button's does, and is the row's alone.
    auto click = Gtk::GestureClick::create();
    click->set_button(GDK_BUTTON_PRIMARY);
    click->signal_pressed().connect([this, click = click.get()](int, double, double) {
        if (actsOnClick(row_.kind)) click->set_state(Gtk::EventSequenceState::CLAIMED);
    });
    click->signal_released().connect([this](int, double, double) {
        if (actsOnClick(row_.kind)) handlers_.clicked(row_);
    });
    add_controller(click);
    auto menuClick = Gtk::GestureClick::create();
    menuClick->set_button(GDK_BUTTON_SECONDARY);
    menuClick->signal_pressed().connect([this](int, double x, double y) {
        if (row_.kind != Kind::message) handlers_.contextMenu(row_, *this, x, y);
    });
    add_controller(menuClick);
    // The focus ring is drawn here.
    auto focus = Gtk::EventControllerFocus::create();
    focus->signal_enter().connect([this] { queue_draw(); });
    focus->signal_leave().connect([this] { queue_draw(); });
    add_controller(focus);
}

bool SidebarRowWidget::keyPressed(unsigned key)
{
    if (actsOnClick(row_.kind) && (key == GDK_KEY_Return || key == GDK_KEY_KP_Enter || key == GDK_KEY_space)) {
        handlers_.clicked(row_);
        return true;
    }
    // The keyboard's disclosure for a focused folder row.
    if (row_.kind != Kind::folder) return false;
    const bool collapse = key == GDK_KEY_Left || key == GDK_KEY_KP_Left || key == GDK_KEY_minus;
    const bool expand = key == GDK_KEY_Right || key == GDK_KEY_KP_Right || key == GDK_KEY_plus;
    if (!collapse && !expand) return false;
    handlers_.disclosure(row_, expand);
    return true;
}

unsigned SidebarRowWidget::position() const
{
    return gtk_list_item_get_position(item_);
}

bool SidebarRowWidget::actsOnClick(Kind kind)
{
    return kind == Kind::folder || kind == Kind::folderHeader || kind == Kind::recent;
}

void SidebarRowWidget::show(const SidebarRow& lean, SidebarRow described)
{
    const SidebarRow previous = std::exchange(row_, std::move(described));
    const SidebarRow& row = row_;
    const bool first = !shown_;
    lean_ = lean;
    shown_ = true;
    // Each change below reaches assistive tools or restyles the row, so only
    // what differs from the row shown before is set.
    if (first || row.identifier != previous.identifier) {
        set_name(row.identifier.empty() ? "sidebar-row" : row.identifier);
    }
    if (first || actsOnClick(row.kind) != actsOnClick(previous.kind)) set_focusable(actsOnClick(row.kind));
    if (first || row.kind != previous.kind) {
        gtk_list_item_set_selectable(item_, row.kind == Kind::file);
        gtk_list_item_set_activatable(item_, row.kind == Kind::file);
    }
    showMessage(row.kind == Kind::message);
    title_->set_text(row.title);
    subtitle_->set_text(row.subtitle.value_or(""));
    showAccessibility(first ? std::optional<SidebarRow>() : std::optional<SidebarRow>(previous));
    const bool resized = first || row.subtitle.has_value() != previous.subtitle.has_value() ||
                         row.kind != previous.kind || row.depth != previous.depth;
    if (resized) {
        queue_resize();
    } else {
        queue_draw();
    }
}

void SidebarRowWidget::showMessage(bool message)
{
    if (!message) {
        if (message_) message_->set_visible(false);
        return;
    }
    if (!message_) {
        message_ = std::make_unique<Gtk::Label>();
        message_->set_xalign(0);
        message_->set_wrap(true);
        message_->set_parent(*this);
    }
    message_->set_visible(true);
    message_->set_text(row_.title);
    setClass(*message_, "dim-label", row_.style != Style::heading);
    setClass(*message_, "caption", row_.style == Style::caption);
    setClass(*message_, "heading", row_.style == Style::heading);
}

void SidebarRowWidget::showAccessibility(const std::optional<SidebarRow>& previous)
{
    const SidebarRow& row = row_;
    auto* accessible = GTK_ACCESSIBLE(gobj());
    if (!previous || row.accessibleLabel != previous->accessibleLabel) {
        if (row.accessibleLabel.empty()) {
            gtk_accessible_reset_property(accessible, GTK_ACCESSIBLE_PROPERTY_LABEL);
        } else {
            gtk_accessible_update_property(accessible, GTK_ACCESSIBLE_PROPERTY_LABEL, row.accessibleLabel.c_str(),
                                           -1);
        }
    }
    const auto stateOf = [](const SidebarRow& shown) {
        return std::tuple(shown.kind, shown.expanded, shown.selected);
    };
    if (previous && stateOf(row) == stateOf(*previous)) return;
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
    // A message is text to read, nothing to press.
    gtk_accessible_update_state(accessible, GTK_ACCESSIBLE_STATE_DISABLED, row.kind == Kind::message, -1);
}

int SidebarRowWidget::contentStart() const
{
    const int indent = row_.depth * kIndent;
    return row_.kind == Kind::file ? indent + kFileInset : indent;
}

int SidebarRowWidget::textStart() const
{
    int x = contentStart();
    if (row_.kind == Kind::folder) x += 2 * (kIconSize + kSpacing);
    if (row_.kind == Kind::file || row_.kind == Kind::recent) x += kIconSize + kSpacing;
    return x;
}

Gtk::SizeRequestMode SidebarRowWidget::get_request_mode_vfunc() const
{
    // Only a wrapping message's height depends on the width.
    return Gtk::SizeRequestMode::HEIGHT_FOR_WIDTH;
}

void SidebarRowWidget::measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural,
                                     int& minimumBaseline, int& naturalBaseline) const
{
    minimumBaseline = -1;
    naturalBaseline = -1;
    const bool horizontal = orientation == Gtk::Orientation::HORIZONTAL;
    if (row_.kind == Kind::message && message_) {
        const int inset = contentStart();
        message_->measure(orientation, horizontal || forSize < 0 ? forSize : std::max(0, forSize - inset), minimum,
                          natural, minimumBaseline, naturalBaseline);
        const int extra = horizontal ? inset : 2 * kMessageMargin;
        minimum += extra;
        natural += extra;
        minimumBaseline = -1;
        naturalBaseline = -1;
        return;
    }
    if (horizontal) {
        // Texts are shortened in the middle to fit: the row asks only for
        // room for its icons.
        minimum = natural = textStart();
        return;
    }
    const auto metrics = lineHeights(const_cast<SidebarRowWidget*>(this)->get_pango_context());
    const int texts = metrics.line + (row_.subtitle ? 1 + metrics.captionLine : 0);
    minimum = natural = std::max(kIconSize, texts) + 2 * kPadding;
}

void SidebarRowWidget::size_allocate_vfunc(int width, int height, int)
{
    if (message_ && message_->get_visible()) {
        const int inset = contentStart();
        message_->size_allocate(
            Gtk::Allocation(inset, kMessageMargin, std::max(0, width - inset), std::max(0, height - 2 * kMessageMargin)),
            -1);
    }
    const int textWidth = std::max(0, width - textStart()) * PANGO_SCALE;
    if (title_->get_width() != textWidth) title_->set_width(textWidth);
    if (subtitle_->get_width() != textWidth) subtitle_->set_width(textWidth);
}

Glib::RefPtr<Gtk::IconPaintable> SidebarRowWidget::icon(const char* name)
{
    // The theme keeps what it looked up, so this is cheap after the first row.
    return Gtk::IconTheme::get_for_display(get_display())
        ->lookup_icon(name, kIconSize, get_scale_factor(), get_direction(), Gtk::IconLookupFlags::PRELOAD);
}

void SidebarRowWidget::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshotRef)
{
    auto* snapshot = snapshotRef->gobj();
    const int width = get_width();
    const int height = get_height();
    GdkRGBA color;
    gtk_style_context_get_color(get_style_context()->gobj(), &color);
    if (has_visible_focus()) {
        GskRoundedRect outline;
        const graphene_rect_t bounds = GRAPHENE_RECT_INIT(1, 1, width - 2.0F, height - 2.0F);
        gsk_rounded_rect_init_from_rect(&outline, &bounds, 6);
        const float widths[4] = {2, 2, 2, 2};
        const GdkRGBA ring = faded(color, 0.3);
        const GdkRGBA rings[4] = {ring, ring, ring, ring};
        gtk_snapshot_append_border(snapshot, &outline, widths, rings);
    }
    if (row_.kind == Kind::message) {
        if (message_) snapshot_child(*message_, snapshotRef);
        return;
    }

    const bool dimmed = row_.kind == Kind::recent && row_.dimmed;
    const auto drawIcon = [&](const char* name, int x, const GdkRGBA& tint) {
        const auto paintable = icon(name);
        gtk_snapshot_save(snapshot);
        translate(snapshot, static_cast<float>(x), (height - kIconSize) / 2.0F);
        gtk_symbolic_paintable_snapshot_symbolic(GTK_SYMBOLIC_PAINTABLE(paintable->gobj()), snapshot, kIconSize,
                                                 kIconSize, &tint, 1);
        gtk_snapshot_restore(snapshot);
    };
    int x = contentStart();
    if (row_.kind == Kind::folder) {
        drawIcon(row_.expanded ? "pan-down-symbolic" : "pan-end-symbolic", x, color);
        x += kIconSize + kSpacing;
    }
    const bool folderIcon = row_.kind == Kind::folder || (row_.kind == Kind::recent && row_.isDirectory);
    if (row_.kind == Kind::folder || row_.kind == Kind::file || row_.kind == Kind::recent) {
        const bool dimIcon = row_.kind == Kind::folder || dimmed;
        drawIcon(folderIcon ? "folder-symbolic" : "text-x-generic-symbolic", x,
                 dimIcon ? faded(color, kDimmed) : color);
    }

    GdkRGBA titleColor = dimmed ? faded(color, kDimmed) : color;
    if (row_.kind == Kind::folderHeader && row_.selected) {
        gtk_style_context_lookup_color(get_style_context()->gobj(), "accent_color", &titleColor);
    }
    const auto metrics = lineHeights(get_pango_context());
    const int texts = metrics.line + (row_.subtitle ? 1 + metrics.captionLine : 0);
    const float top = (height - texts) / 2.0F;
    gtk_snapshot_save(snapshot);
    translate(snapshot, static_cast<float>(textStart()), top);
    gtk_snapshot_append_layout(snapshot, title_->gobj(), &titleColor);
    if (row_.subtitle) {
        translate(snapshot, 0, static_cast<float>(metrics.line + 1));
        const GdkRGBA subtitleColor = faded(color, kDimmed);
        gtk_snapshot_append_layout(snapshot, subtitle_->gobj(), &subtitleColor);
    }
    gtk_snapshot_restore(snapshot);
}

} // namespace tolm::workspace
