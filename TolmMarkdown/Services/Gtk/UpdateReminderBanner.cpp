/*
 * Builds the reminder as a horizontal row of icon, two-line text column, view button and dismiss
 * button, and forwards clicks to the two callbacks given at construction. The whole row is
 * assembled in the constructor, and the order of the append calls is the order on screen. A
 * private wrapper widget caps the width of the text, so a long title is shortened rather than
 * pushing the buttons outwards. A click changes nothing in the banner itself: hiding or removing
 * it is left to whoever supplied the callbacks.
 */
#include "Services/Gtk/UpdateReminderBanner.hpp"

#include "Services/Gtk/StyleSheets.hpp"

#include <gdkmm/display.h>
#include <gtk/gtk.h>

#include <algorithm>

namespace tolm::services {
namespace {

// The colours are the named ones of the application's style sheet. One
// corner radius for the fill and its stroke: a stroke rounder than the fill
// would leave the fill's corners poking out.
constexpr char kStyleSheet[] = R"(
.update-reminder {
  padding: 6px 6px 6px 10px;
  border-radius: 10px;
  background-color: alpha(@Canvas, 0.94);
  border: 1px solid alpha(@Border, 0.8);
  box-shadow: 0 3px 8px alpha(black, 0.08);
}
.update-reminder .update-reminder-icon { color: @Accent; }
.update-reminder .update-reminder-caption { font-size: 10pt; font-weight: 600; color: @SecondaryText; }
.update-reminder .update-reminder-title { font-size: smaller; font-weight: 600; color: @PrimaryText; }
.update-reminder .update-reminder-view { padding: 2px 8px; min-height: 0; font-size: smaller; }
.update-reminder .update-reminder-dismiss { padding: 0; min-width: 20px; min-height: 20px; }
)";

} // namespace

// Holds the text column and asks for no more than the maximum text width,
// so that the ellipsizing title gives up characters instead of widening the
// banner. A widget without a layout manager, so that its own measurement holds.
class UpdateReminderBanner::TextColumn : public Gtk::Widget {
public:
    // The name given to ObjectBase registers a GType of its own for this widget. The inner box
    // stacks its children with one pixel between them.
    TextColumn() : Glib::ObjectBase("TolmUpdateReminderTextColumn"), column_(Gtk::Orientation::VERTICAL, 1)
    {
        // The box is a plain member, so it is attached by hand; without a parent it would not be
        // part of the widget tree.
        column_.set_parent(*this);
    }
    // GTK expects a widget's children to be detached before the widget is finalized, so the
    // hand-made link is undone here, while the box still exists.
    ~TextColumn() override { column_.unparent(); }

    TextColumn(const TextColumn&) = delete;
    TextColumn& operator=(const TextColumn&) = delete;

    void append(Gtk::Widget& child) { column_.append(child); }

protected:
    // Takes the box's own measurement and caps only the horizontal one; heights and baselines pass
    // through unchanged. A box that measures 60 minimum and 300 natural reports 60 and 190, and
    // one that measures 40 and 120 is left alone.
    void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                       int& naturalBaseline) const override
    {
        column_.measure(orientation, forSize, minimum, natural, minimumBaseline, naturalBaseline);
        if (orientation == Gtk::Orientation::HORIZONTAL) {
            // The minimum is capped first because std::clamp requires its lower bound not to
            // exceed the upper one.
            minimum = std::min(minimum, kMaximumTextWidth);
            natural = std::clamp(natural, minimum, kMaximumTextWidth);
        }
    }

    // Applies the same cap when space is handed out: given 240 pixels, the box gets the left 190
    // and the rest stays empty.
    void size_allocate_vfunc(int width, int height, int baseline) override
    {
        column_.size_allocate(Gtk::Allocation(0, 0, std::min(width, kMaximumTextWidth), height), baseline);
    }

private:
    Gtk::Box column_;
};

// The arguments are moved into the members, so the body must read title_ and not the emptied
// title.
UpdateReminderBanner::UpdateReminderBanner(std::string title, std::function<void()> onViewUpdate,
                                           std::function<void()> onDismiss)
    : Gtk::Box(Gtk::Orientation::HORIZONTAL, 8), title_(std::move(title)), onViewUpdate_(std::move(onViewUpdate)),
      onDismiss_(std::move(onDismiss)), column_(std::make_unique<TextColumn>())
{
    installStyleSheet(Gdk::Display::get_default(), kStyleSheet);
    set_name("updates.reminder");
    add_css_class("update-reminder");
    set_valign(Gtk::Align::CENTER);
    // The accessible label is the full title, so it is not affected by the shortening on screen.
    // The property list of this variadic call ends with -1.
    gtk_accessible_update_property(GTK_ACCESSIBLE(gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, title_.c_str(), -1);

    icon_.set_from_icon_name("software-update-available-symbolic");
    icon_.set_pixel_size(16);
    icon_.add_css_class("update-reminder-icon");
    icon_.set_valign(Gtk::Align::CENTER);
    // Decoration: the caption says the same.
    gtk_accessible_update_state(GTK_ACCESSIBLE(icon_.gobj()), GTK_ACCESSIBLE_STATE_HIDDEN, TRUE, -1);
    append(icon_);

    caption_.set_text("New update available");
    caption_.add_css_class("update-reminder-caption");
    caption_.set_xalign(0);
    titleLabel_.set_text(title_);
    titleLabel_.set_name("updates.reminder.title");
    titleLabel_.add_css_class("update-reminder-title");
    titleLabel_.set_xalign(0);
    titleLabel_.set_single_line_mode(true);
    // Cutting in the middle keeps both the start and the end of the title readable.
    titleLabel_.set_ellipsize(Pango::EllipsizeMode::MIDDLE);
    column_->set_halign(Gtk::Align::START);
    column_->set_valign(Gtk::Align::CENTER);
    column_->append(caption_);
    column_->append(titleLabel_);
    append(*column_);

    viewButton_.set_label("View Update");
    viewButton_.set_name("updates.reminder.view");
    viewButton_.add_css_class("suggested-action");
    viewButton_.add_css_class("update-reminder-view");
    viewButton_.set_valign(Gtk::Align::CENTER);
    // The handler captures this, which works because the button is a member of the banner. The
    // check matters because calling an empty std::function throws.
    viewButton_.signal_clicked().connect([this] {
        if (onViewUpdate_) {
            onViewUpdate_();
        }
    });
    append(viewButton_);

    // Managed, so the image belongs to the button that takes it as its child and needs no member
    // here.
    auto* cross = Gtk::make_managed<Gtk::Image>();
    cross->set_from_icon_name("window-close-symbolic");
    cross->set_pixel_size(10);
    dismissButton_.set_child(*cross);
    dismissButton_.set_name("updates.reminder.dismiss");
    dismissButton_.add_css_class("flat");
    dismissButton_.add_css_class("dim-label");
    dismissButton_.add_css_class("update-reminder-dismiss");
    // Matches the minimum width and height in the style sheet; the two should be changed together.
    dismissButton_.set_size_request(20, 20);
    dismissButton_.set_valign(Gtk::Align::CENTER);
    dismissButton_.set_tooltip_text("Dismiss this reminder until Tolm Markdown quits");
    gtk_accessible_update_property(GTK_ACCESSIBLE(dismissButton_.gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL,
                                   "Dismiss update reminder", -1);
    dismissButton_.signal_clicked().connect([this] {
        if (onDismiss_) {
            onDismiss_();
        }
    });
    append(dismissButton_);
}

} // namespace tolm::services
