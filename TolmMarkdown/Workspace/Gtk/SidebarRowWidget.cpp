/*
 * Draws one sidebar row by hand and turns clicks and keys on it into calls of the shared handlers.
 * A widget is reused: show() swaps in another row and updates only what differs, the allocation
 * gives the texts their width, and the snapshot paints from the row held at that moment. The
 * static height functions let the list place rows that have no widget, so they and the painting
 * code share the same constants and text helpers and have to change together.
 */
#include "Workspace/Gtk/SidebarRowWidget.hpp"

#include <gdk/gdkkeysyms.h>
#include <gtk/gtk.h>
#include <gtkmm/eventcontrollerfocus.h>
#include <gtkmm/eventcontrollerkey.h>
#include <gtkmm/eventcontrollermotion.h>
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
// The row's rounded background sits this far in from the list's sides, its
// content further in, and a gap parts it from the next row.
constexpr int kInset = 6;
constexpr int kContentStart = kInset + 8;
constexpr int kPadding = 8;
constexpr int kMessagePadding = 4;
// Counted in a row's height but left unpainted: heights and messageHeight add it, snapshot_vfunc
// takes it off again before it centres or fills.
constexpr int kGap = 2;
constexpr float kCorner = 6;
// What the theme's "dim-label" and "caption" styles do to a text, and the
// shade of a hovered and a selected row.
constexpr double kDimmed = 0.55;
constexpr double kCaptionScale = 0.82;
constexpr double kHovered = 0.07;
constexpr double kSelected = 0.1;

using Kind = SidebarRow::Kind;
using Style = SidebarRow::TextStyle;

// Rounds up, so a text is not cut off by a part of a pixel: with 1024 units to the pixel, 1025
// units give 2.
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

// The key is the font description as text. try_emplace inserts zeros for a new font, which are
// filled in at once, and finds the earlier heights otherwise; entries stay for the life of the
// program. The caption's height is scaled from the line's instead of asking for a second font: a
// line of 17 gives 13.94, rounded up to 14.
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

// Where the row's first icon starts, or its text if it has none. At depth 2 a folder starts at 14
// + 2 * 14 = 42 and a file at 42 + 22 = 64, the inset being one icon and its spacing.
int contentStart(const SidebarRow& row)
{
    const int indent = kContentStart + row.depth * kIndent;
    return row.kind == Kind::file ? indent + kFileInset : indent;
}

// A folder has two icons before its name (arrow and folder), a file or recent item one, the other
// kinds none. At depth 0 a folder's name starts at 14 + 44 = 58, and so does a file's, at 14 + 22
// + 22; a recent item's starts at 36.
int textStart(const SidebarRow& row)
{
    int x = contentStart(row);
    if (row.kind == Kind::folder) x += 2 * (kIconSize + kSpacing);
    if (row.kind == Kind::file || row.kind == Kind::recent) x += kIconSize + kSpacing;
    return x;
}

// In Pango units. At least one pixel is kept, since a negative width would tell Pango not to limit
// the text at all. A file at depth 0 in a list 200 wide gets 200 - 58 - 6 = 136 pixels.
int textWidth(const SidebarRow& row, int width)
{
    return std::max(1, width - textStart(row) - kInset) * PANGO_SCALE;
}

// A message wraps and has its own style; other titles are one line.
void styleTitle(Pango::Layout& layout, const SidebarRow& row)
{
    // Starts from an empty list and sets it in each case, so a reused layout loses the scale or
    // weight of the row shown before.
    Pango::AttrList attributes;
    if (row.kind == Kind::message && row.style == Style::caption) {
        auto scale = Pango::Attribute::create_attr_scale(kCaptionScale);
        attributes.insert(scale);
    } else if (row.kind == Kind::message && row.style == Style::heading) {
        auto weight = Pango::Attribute::create_attr_weight(Pango::Weight::BOLD);
        attributes.insert(weight);
    }
    layout.set_attributes(attributes);
    if (row.kind == Kind::message) {
        layout.set_ellipsize(Pango::EllipsizeMode::NONE);
        layout.set_wrap(Pango::WrapMode::WORD_CHAR);
    } else {
        // Cutting in the middle keeps both the start of a name and its extension readable.
        layout.set_ellipsize(Pango::EllipsizeMode::MIDDLE);
    }
}

} // namespace

// The type name gives this class its own GType, so the button role set in the class initialiser
// applies to these rows and not to other widgets. The handlers are kept by reference and have to
// outlive the widget.
SidebarRowWidget::SidebarRowWidget(const Handlers& handlers)
    : Glib::ObjectBase("TolmSidebarRow"),
      Glib::ExtraClassInit([](void* klass, void*) {
          gtk_widget_class_set_accessible_role(GTK_WIDGET_CLASS(klass), GTK_ACCESSIBLE_ROLE_BUTTON);
      }),
      handlers_(handlers), title_(create_pango_layout("")), subtitle_(create_pango_layout(""))
{
    // The tooltip (the row's path) is asked for when shown: setting its text
    // on every row shown would ask the display where the pointer is each time.
    set_has_tooltip(true);
    signal_query_tooltip().connect(
        [this](int, int, bool, const Glib::RefPtr<Gtk::Tooltip>& tooltip) -> bool {
            // Returning false means no tooltip: a message has no path to tell, and a row with an
            // empty path would show an empty box.
            if (row_.kind == Kind::message || row_.path.empty()) return false;
            tooltip->set_text(row_.path);
            return true;
        },
        false);
    subtitle_->set_ellipsize(Pango::EllipsizeMode::MIDDLE);
    Pango::AttrList caption;
    auto scale = Pango::Attribute::create_attr_scale(kCaptionScale);
    caption.insert(scale);
    subtitle_->set_attributes(caption);
    addControllers();
}

SidebarRowWidget::~SidebarRowWidget() = default;

void SidebarRowWidget::addControllers()
{
    auto keys = Gtk::EventControllerKey::create();
    keys->signal_key_pressed().connect([this](guint key, guint, Gdk::ModifierType) { return keyPressed(key); },
                                       false);
    add_controller(keys);
    // A click acts on release, as a button's does, and is the row's alone.
    // The row clicked takes the focus, as in a list: the arrows go on from it.
    auto click = Gtk::GestureClick::create();
    click->set_button(GDK_BUTTON_PRIMARY);
    // The lambda holds the gesture as a plain pointer. A RefPtr would make the gesture own a
    // handler that owns the gesture, and neither would be freed.
    click->signal_pressed().connect([this, click = click.get()](int, double, double) {
        if (row_.kind == Kind::message)
            return;
        click->set_state(Gtk::EventSequenceState::CLAIMED);
        grab_focus();
    });
    click->signal_released().connect([this](int, double, double) {
        // The handler gets a reference to the row held here, so it reads another row if this
        // widget is given one during the call; a handler that may cause that needs a copy.
        if (row_.kind != Kind::message) handlers_.clicked(row_);
    });
    add_controller(click);
    auto menuClick = Gtk::GestureClick::create();
    menuClick->set_button(GDK_BUTTON_SECONDARY);
    menuClick->signal_pressed().connect([this](int, double x, double y) {
        // The point is in this widget's coordinates, which is why the widget goes along: the
        // receiver has to translate it to its own.
        if (row_.kind != Kind::message) handlers_.contextMenu(row_, *this, x, y);
    });
    add_controller(menuClick);
    // The hover shade and the focus ring are drawn here.
    auto motion = Gtk::EventControllerMotion::create();
    motion->signal_enter().connect([this](double, double) {
        hovered_ = true;
        queue_draw();
    });
    motion->signal_leave().connect([this] {
        hovered_ = false;
        queue_draw();
    });
    add_controller(motion);
    auto focus = Gtk::EventControllerFocus::create();
    focus->signal_enter().connect([this] { queue_draw(); });
    focus->signal_leave().connect([this] { queue_draw(); });
    add_controller(focus);
}

// True stops the key here, false lets it travel on, to the list or the window. Return, Enter and
// Space act on any row but a message; the disclosure keys act on folders alone, so Left and Right
// on a file stay free for others.
bool SidebarRowWidget::keyPressed(unsigned key)
{
    if (row_.kind != Kind::message && (key == GDK_KEY_Return || key == GDK_KEY_KP_Enter || key == GDK_KEY_space)) {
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

// Takes the row twice: lean is kept to answer shows(), which compares with the model's own row
// without texts, while described is what gets drawn.
void SidebarRowWidget::show(const SidebarRow& lean, SidebarRow described)
{
    // The old row is moved out before anything is set, as the comparisons below need both. After a
    // clear() it still holds the row shown last, which is why the first flag overrides them.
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
    const bool message = row.kind == Kind::message;
    if (first || message != (previous.kind == Kind::message)) set_focusable(!message);
    if (first || row.kind != previous.kind || row.style != previous.style) styleTitle(*title_, row);
    title_->set_text(row.title);
    subtitle_->set_text(row.subtitle.value_or(""));
    showAccessibility(first ? std::optional<SidebarRow>() : std::optional<SidebarRow>(previous));
    // Before the first allocation the width is 0 and textWidth falls back to one pixel;
    // size_allocate_vfunc then sets the real width.
    if (message) {
        // A message's wrapping follows the width given.
        title_->set_width(textWidth(row, get_width()));
    }
    queue_draw();
}

// Makes the next show() count as a first one that sets everything. That is needed because the name
// is reset here while row_ keeps its old identifier: showing the same row again would otherwise
// find no difference and leave the plain name. The selected flag is left alone and stays with
// setSelected.
void SidebarRowWidget::clear()
{
    if (!shown_) return;
    shown_ = false;
    lean_ = {};
    // A widget set aside hears no pointer leaving it.
    hovered_ = false;
    set_name("sidebar-row");
}

// The list's own selection, apart from the selected field that a folder header carries in its row.
void SidebarRowWidget::setSelected(bool selected)
{
    if (selected == selected_) return;
    selected_ = selected;
    gtk_accessible_update_state(GTK_ACCESSIBLE(gobj()), GTK_ACCESSIBLE_STATE_SELECTED, selected, -1);
    queue_draw();
}

void SidebarRowWidget::showAccessibility(const std::optional<SidebarRow>& previous)
{
    const SidebarRow& row = row_;
    auto* accessible = GTK_ACCESSIBLE(gobj());
    if (!previous || row.accessibleLabel != previous->accessibleLabel) {
        const std::string& label = row.kind == Kind::message ? row.title : row.accessibleLabel;
        if (label.empty()) {
            gtk_accessible_reset_property(accessible, GTK_ACCESSIBLE_PROPERTY_LABEL);
        } else {
            gtk_accessible_update_property(accessible, GTK_ACCESSIBLE_PROPERTY_LABEL, label.c_str(), -1);
        }
    }
    // The states below follow from these three fields, so a row that differs only in its texts
    // stops here.
    const auto stateOf = [](const SidebarRow& shown) { return std::tuple(shown.kind, shown.expanded, shown.selected); };
    if (previous && stateOf(row) == stateOf(*previous)) return;
    // A reused widget may have shown a folder before, so for other kinds the expanded state is
    // removed, not set to false: false would announce a collapsed folder.
    if (row.kind == Kind::folder) {
        gtk_accessible_update_state(accessible, GTK_ACCESSIBLE_STATE_EXPANDED, row.expanded, -1);
    } else {
        gtk_accessible_reset_state(accessible, GTK_ACCESSIBLE_STATE_EXPANDED);
    }
    // A folder header reports the flag in its row. For other kinds the state belongs to
    // setSelected, so it is removed only while selected_ is false; otherwise giving a selected
    // widget a new row would silence its selection.
    if (row.kind == Kind::folderHeader) {
        gtk_accessible_update_state(accessible, GTK_ACCESSIBLE_STATE_SELECTED, row.selected, -1);
    } else if (!selected_) {
        gtk_accessible_reset_state(accessible, GTK_ACCESSIBLE_STATE_SELECTED);
    }
    // A message is text to read, nothing to press.
    gtk_accessible_update_state(accessible, GTK_ACCESSIBLE_STATE_DISABLED, row.kind == Kind::message, -1);
}

// With a line of 17 and a caption of 14, one line takes max(16, 17) + 16 + 2 = 35 and two take 17
// + 1 + 14 + 16 + 2 = 50. The 1 is the space between title and subtitle, which snapshot_vfunc adds
// as well.
SidebarRowWidget::Heights SidebarRowWidget::heights(const Glib::RefPtr<Pango::Context>& context)
{
    const auto metrics = lineHeights(context);
    return {std::max(kIconSize, metrics.line) + 2 * kPadding + kGap,
            metrics.line + 1 + metrics.captionLine + 2 * kPadding + kGap};
}

// Measures with a layout of its own, styled and sized by the same helpers that show() uses, so the
// wrapping found here is the one drawn. A text 34 high gives 34 + 8 + 2 = 44.
int SidebarRowWidget::messageHeight(const SidebarRow& message, int width,
                                    const Glib::RefPtr<Pango::Context>& context)
{
    auto layout = Pango::Layout::create(context);
    styleTitle(*layout, message);
    layout->set_width(textWidth(message, width));
    layout->set_text(message.title);
    int textWide = 0;
    int textHigh = 0;
    layout->get_pixel_size(textWide, textHigh);
    return textHigh + 2 * kMessagePadding + kGap;
}

// The width left for text depends on the row's kind and depth as well as on the list. A new width
// makes Pango break the text again, so an equal one is skipped.
void SidebarRowWidget::size_allocate_vfunc(int width, int, int)
{
    const int wide = textWidth(row_, width);
    if (title_->get_width() != wide) title_->set_width(wide);
    if (subtitle_->get_width() != wide) subtitle_->set_width(wide);
}

// Paints back to front: shade, focus ring, icons, then texts, all tinted from the theme's text
// colour so that they follow light and dark themes.
void SidebarRowWidget::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshotRef)
{
    auto* snapshot = snapshotRef->gobj();
    const int width = get_width();
    const int height = get_height();
    GdkRGBA color;
    gtk_style_context_get_color(get_style_context()->gobj(), &color);
    const bool message = row_.kind == Kind::message;
    const graphene_rect_t bounds = GRAPHENE_RECT_INIT(static_cast<float>(kInset), 0,
                                                      static_cast<float>(width - 2 * kInset),
                                                      static_cast<float>(height - kGap));
    GskRoundedRect shape;
    gsk_rounded_rect_init_from_rect(&shape, &bounds, kCorner);
    // Selection wins over hover, and the two shades do not add up. A message gets neither, as it
    // does nothing when pressed.
    if (!message && (selected_ || hovered_)) {
        const GdkRGBA shade = faded(color, selected_ ? kSelected : kHovered);
        gtk_snapshot_push_rounded_clip(snapshot, &shape);
        gtk_snapshot_append_color(snapshot, &shade, &bounds);
        gtk_snapshot_pop(snapshot);
    }
    if (has_visible_focus()) {
        const float widths[4] = {2, 2, 2, 2};
        const GdkRGBA ring = faded(color, 0.3);
        const GdkRGBA rings[4] = {ring, ring, ring, ring};
        gtk_snapshot_append_border(snapshot, &shape, widths, rings);
    }

    const bool dimmed = row_.kind == Kind::recent && row_.dimmed;
    // Looks the icon up for the display's scale and text direction and centres it above the gap:
    // in a row 35 high it starts at (35 - 2 - 16) / 2 = 8.5. Save and restore keep the shift from
    // reaching what is drawn next.
    const auto drawIcon = [&](const char* name, int x, const GdkRGBA& tint) {
        const auto paintable = Gtk::IconTheme::get_for_display(get_display())
                                   ->lookup_icon(name, kIconSize, get_scale_factor(), get_direction(),
                                                 Gtk::IconLookupFlags::PRELOAD);
        gtk_snapshot_save(snapshot);
        translate(snapshot, static_cast<float>(x), (height - kGap - kIconSize) / 2.0F);
        gtk_symbolic_paintable_snapshot_symbolic(GTK_SYMBOLIC_PAINTABLE(paintable->gobj()), snapshot, kIconSize,
                                                 kIconSize, &tint, 1);
        gtk_snapshot_restore(snapshot);
    };
    // These steps have to match textStart. A folder at depth 0 has its arrow at 14 and its folder
    // icon at 14 + 22 = 36, and its name follows at 58.
    int x = contentStart(row_);
    if (row_.kind == Kind::folder) {
        drawIcon(row_.expanded ? "pan-down-symbolic" : "pan-end-symbolic", x, color);
        x += kIconSize + kSpacing;
    }
    if (row_.kind == Kind::folder || row_.kind == Kind::file || row_.kind == Kind::recent) {
        const bool folderIcon = row_.kind == Kind::folder || (row_.kind == Kind::recent && row_.isDirectory);
        // A folder's icon is dimmed even when its name is not; a recent item's fades together with
        // its name.
        const bool dimIcon = row_.kind == Kind::folder || dimmed;
        drawIcon(folderIcon ? "folder-symbolic" : "text-x-generic-symbolic", x,
                 dimIcon ? faded(color, kDimmed) : color);
    }

    GdkRGBA titleColor = dimmed || (message && row_.style != Style::heading) ? faded(color, kDimmed) : color;
    if (row_.kind == Kind::folderHeader && row_.selected) {
        gtk_style_context_lookup_color(get_style_context()->gobj(), "accent_color", &titleColor);
    }
    // A message starts at its padding because its height was made from its text. Other rows are
    // centred: with both texts 17 + 1 + 14 = 32 high in a row of 50, the top is (50 - 2 - 32) / 2
    // = 8, which is kPadding again.
    float top = static_cast<float>(kMessagePadding);
    if (!message) {
        const auto metrics = lineHeights(get_pango_context());
        const int texts = metrics.line + (row_.subtitle ? 1 + metrics.captionLine : 0);
        top = (height - kGap - texts) / 2.0F;
    }
    gtk_snapshot_save(snapshot);
    translate(snapshot, static_cast<float>(textStart(row_)), top);
    gtk_snapshot_append_layout(snapshot, title_->gobj(), &titleColor);
    // This shift adds to the one above, so the subtitle starts one line and one pixel below the
    // title, at the same left edge.
    if (row_.subtitle) {
        translate(snapshot, 0, static_cast<float>(lineHeights(get_pango_context()).line + 1));
        const GdkRGBA subtitleColor = faded(color, kDimmed);
        gtk_snapshot_append_layout(snapshot, subtitle_->gobj(), &subtitleColor);
    }
    gtk_snapshot_restore(snapshot);
}

} // namespace tolm::workspace
