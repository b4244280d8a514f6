/*
 * Builds the outline's rows from the shown document's headings and keeps them in step with the
 * reading position. A document change queues rebuild(), which replaces the rows only when the
 * headings differ; a new active heading restyles the rows and may scroll the list. The model makes
 * the decisions: updateVisibility() feeds it the frames of the rows in view, and
 * activeHeadingChanged() asks it which row, if any, to bring to the middle. Hover passes through
 * the model as well, and restyle() then reads hover and active heading together.
 */
#include "Reader/Gtk/OutlinePanel.hpp"

#include "Reader/Gtk/ReaderStyles.hpp"
#include "Rendering/HeadingIdentifiers.hpp"
#include "Session/InternalLinks.hpp"
#include "Session/ReadingPosition.hpp"

#include <adwaita.h>
#include <gtkmm/adjustment.h>
#include <gtkmm/button.h>
#include <gdkmm/frameclock.h>
#include <gtkmm/eventcontrollermotion.h>
#include <gtkmm/overlay.h>

#include <algorithm>
#include <optional>

namespace tolm::reader {
namespace {

// With no document open the list is empty, which rebuild() shows as the empty note.
std::vector<rendering::HeadingItem> listedHeadings(const session::ShownDocument& shown)
{
    const auto& document = shown.get();
    return document ? rendering::outlineHeadings(document->rendered.headings) : std::vector<rendering::HeadingItem>();
}

bool animationsEnabled()
{
    // g_object_get writes a gboolean, which is an int, so a C++ bool here would be too small for
    // it.
    gboolean enabled = TRUE;
    g_object_get(gtk_settings_get_default(), "gtk-enable-animations", &enabled, nullptr);
    return enabled;
}

} // namespace

OutlinePanel::OutlinePanel(const session::ShownDocument& document, const session::ReadingPosition& reading,
                           session::InternalLinks& links, platform::Scheduler& scheduler)
    : Gtk::Box(Gtk::Orientation::VERTICAL)
    , document_(document)
    , reading_(reading)
    , links_(links)
    , scheduler_(scheduler)
{
    ReaderStyles::install();
    set_name("outline");
    add_css_class("outline");
    set_hexpand(true);
    set_vexpand(true);

    header_.add_css_class("caption-heading");
    header_.add_css_class("reader-secondary");
    header_.set_halign(Gtk::Align::START);
    header_.set_margin_start(18);
    header_.set_margin_end(18);
    header_.set_margin_top(16);
    header_.set_margin_bottom(10);
    append(header_);

    emptyNote_.set_name("outline-empty");
    emptyNote_.add_css_class("reader-secondary");
    emptyNote_.set_halign(Gtk::Align::START);
    emptyNote_.set_xalign(0);
    emptyNote_.set_wrap(true);
    emptyNote_.set_margin_start(16);
    emptyNote_.set_margin_end(16);
    append(emptyNote_);
    // Takes the height below the note while the scroller is hidden, so the note stays at the top;
    // rebuild() shows and hides the two together.
    spacer_.set_vexpand(true);
    append(spacer_);

    scroller_.set_name("outline-list");
    // Without sideways scrolling the rows get the panel's width, which is what makes long headings
    // wrap.
    scroller_.set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
    scroller_.set_vexpand(true);
    rowBox_.set_margin_bottom(16);
    scroller_.set_child(rowBox_);
    append(scroller_);

    // Rows report where they are as the list scrolls or is laid out again.
    auto adjustment = scroller_.get_vadjustment();
    connections_.emplace_back(adjustment->signal_value_changed().connect([this] {
        updateVisibility();
        // The rows take their new places only in the next frame's layout.
        if (!afterLayout_.connected() && get_frame_clock()) {
            afterLayout_ = get_frame_clock()->signal_paint().connect([this] {
                afterLayout_.disconnect();
                updateVisibility();
            });
        }
    }));
    // Fires when the page size or the content's height changes, which moves rows in or out of view
    // without any scrolling.
    connections_.emplace_back(adjustment->signal_changed().connect([this] { updateVisibility(); }));
    // Rows for a long outline take a while to make: the page's load, asked
    // for by the reading view as the same change settles, goes first.
    connections_.emplace_back(document_.signalChanged().connect([this](const auto&) {
        // The held task keeps a burst of changes from posting a rebuild each; the rebuild reads
        // the document when it runs, so it sees the latest one.
        if (!rebuildTask_) {
            rebuildTask_ = scheduler_.post([this] { rebuild(); }, platform::Scheduler::Priority::beforeRedraw);
        }
    }));
    connections_.emplace_back(reading_.activeHeadingID.signalChanged().connect(
        [this](const auto&) { activeHeadingChanged(); }));
    rebuild();
}

OutlinePanel::~OutlinePanel()
{
    // Unhooked first: the skip moves the list, and nothing here should follow it now.
    connections_.clear();
    afterLayout_.disconnect();
    skipAnimation();
}

// A new render with the same headings returns early, which keeps the row widgets as they are. The
// early return also asks for existing rows: on the first call both lists may be empty and equal,
// and the note, spacer and scroller must still be set.
void OutlinePanel::rebuild()
{
    auto listed = listedHeadings(document_);
    if (!rows_.empty() && listed == listed_) {
        return;
    }
    listed_ = std::move(listed);
    // The rows are managed widgets, so taking them out of the box lets them go; the pointers in
    // rows_ are stale from here until the clear below.
    while (auto* child = rowBox_.get_first_child()) {
        rowBox_.remove(*child);
    }
    rows_.clear();
    rows_.reserve(listed_.size());
    for (const auto& heading : listed_) {
        rows_.push_back({heading});
    }
    // The widgets are made once rows_ is complete, since makeRow() writes their pointers into the
    // stored elements.
    for (auto& row : rows_) {
        rowBox_.append(*makeRow(row));
    }
    const bool empty = listed_.empty();
    emptyNote_.set_visible(empty);
    spacer_.set_visible(empty);
    scroller_.set_visible(!empty);
    restyle();
}

// Makes an overlay with the button as its child and the marker on top, and stores the pieces
// restyle() needs in the row. The handlers capture a copy of the id rather than the Row, because a
// rebuild replaces the rows.
Gtk::Widget* OutlinePanel::makeRow(Row& row)
{
    const std::string id(row.heading.id());
    const Glib::ustring text(std::string(row.heading.text()));
    auto* root = Gtk::make_managed<Gtk::Overlay>();
    root->set_name("outline-row");
    auto* button = Gtk::make_managed<Gtk::Button>();
    button->add_css_class("flat");
    button->add_css_class("outline-row");
    button->set_margin_start(12);
    button->set_margin_end(12);
    button->set_tooltip_text(text);
    button->signal_clicked().connect([this, id] { links_.selectHeading(id); });
    // Gives assistive technologies the whole heading, even where the label is cut short; the -1
    // ends the argument list.
    gtk_accessible_update_property(GTK_ACCESSIBLE(button->gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL,
                                   text.c_str(), -1);

    auto* label = Gtk::make_managed<Gtk::Label>(text);
    label->set_xalign(0);
    label->set_hexpand(true);
    label->set_wrap(true);
    label->set_wrap_mode(Pango::WrapMode::WORD_CHAR);
    // A heading wraps to two lines at most and then ends in an ellipsis; the tooltip holds the
    // full text.
    label->set_lines(2);
    label->set_ellipsize(Pango::EllipsizeMode::END);
    label->set_margin_top(6);
    label->set_margin_bottom(6);
    label->set_margin_end(14);
    label->set_margin_start(OutlineModel::indent(row.heading.level));
    button->set_child(*label);
    root->set_child(*button);

    auto* marker = Gtk::make_managed<Gtk::Box>();
    marker->add_css_class("outline-marker");
    marker->set_name("outline-marker");
    marker->set_halign(Gtk::Align::START);
    marker->set_valign(Gtk::Align::CENTER);
    marker->set_margin_start(8);
    // The marker lies over the button, so it must let clicks through.
    marker->set_can_target(false);
    root->add_overlay(*marker);

    auto motion = Gtk::EventControllerMotion::create();
    motion->signal_enter().connect([this, id](double, double) {
        model_.pointerEntered(id);
        restyle();
    });
    motion->signal_leave().connect([this, id] {
        model_.pointerLeft(id);
        restyle();
    });
    root->add_controller(motion);

    row.root = root;
    row.label = label;
    row.marker = marker;
    return root;
}

void OutlinePanel::restyle()
{
    for (auto& row : rows_) {
        restyle(row);
    }
}

// Packs the look into bits, 1 for active, 2 for emphasised and 4 for medium, and stops if it is
// the one already applied. A level 2 row that is neither active nor emphasised gives 4, so it gets
// outline-secondary and outline-medium; once active and emphasised it gives 3, and medium goes.
void OutlinePanel::restyle(Row& row)
{
    const bool active = reading_.activeHeadingID.get() == row.heading.id();
    const bool hovered = model_.hoveredHeadingID() == row.heading.id();
    const bool emphasised = OutlineModel::emphasised(row.heading.level, hovered, active);
    const bool medium = !active && row.heading.level <= 2;
    const int look = (active ? 1 : 0) | (emphasised ? 2 : 0) | (medium ? 4 : 0);
    if (look == row.look) {
        return;
    }
    // The starting look of -1 has its lowest bit set and would read as active, so the first look
    // is told apart before the bit is tested.
    const bool firstLook = row.look < 0;
    const bool wasActive = !firstLook && (row.look & 1) != 0;
    row.look = look;
    const char* colour = active ? "outline-active" : emphasised ? "outline-primary" : "outline-secondary";
    for (const char* name : {"outline-active", "outline-primary", "outline-secondary", "outline-medium"}) {
        row.label->remove_css_class(name);
    }
    row.label->add_css_class(colour);
    if (medium) {
        row.label->add_css_class("outline-medium");
    }
    row.marker->set_visible(active);
    // Hovering changes the look but not the selection, so the accessible state is sent only when
    // active changes or has never been set.
    if (firstLook || active != wasActive) {
        gtk_accessible_update_state(GTK_ACCESSIBLE(row.root->gobj()), GTK_ACCESSIBLE_STATE_SELECTED,
                                    active ? GTK_ACCESSIBLE_TRISTATE_TRUE : GTK_ACCESSIBLE_TRISTATE_FALSE, -1);
    }
}

// Hands the model the frames of the rows inside the band, measured against the scroller so that
// they already include the scroll offset. With an inset of 10 and a page of 300, rows ending at or
// above 10 are passed over and the walk stops at the first row starting at 290 or below.
void OutlinePanel::updateVisibility()
{
    // Rows stand in order down the list, so the ones in the band are found by
    // halving rather than by measuring every row of a long outline.
    const auto frameOf = [this](const Row& row) -> std::optional<OutlineModel::RowFrame> {
        graphene_rect_t bounds;
        if (!gtk_widget_compute_bounds(row.root->gobj(), GTK_WIDGET(scroller_.gobj()), &bounds)) {
            return std::nullopt;
        }
        return OutlineModel::RowFrame{bounds.origin.y, bounds.origin.y + bounds.size.height};
    };
    const double viewport = scroller_.get_vadjustment()->get_page_size();
    std::map<std::string, OutlineModel::RowFrame> frames;
    // If the first row has no bounds yet the list is not laid out, and the model gets an empty
    // map.
    if (!rows_.empty() && frameOf(rows_.front())) {
        const auto first = std::partition_point(rows_.begin(), rows_.end(), [&](const Row& row) {
            const auto frame = frameOf(row);
            return frame && frame->maxY <= OutlineModel::kBandInset;
        });
        for (auto row = first; row != rows_.end(); ++row) {
            const auto frame = frameOf(*row);
            if (!frame || frame->minY >= viewport - OutlineModel::kBandInset) {
                break;
            }
            frames[std::string(row->heading.id())] = *frame;
        }
    }
    model_.updateVisibility(frames, viewport);
}

// Restyles first, so the mark moves even when no scroll follows. The target is chosen from the
// document's current headings, which can be ahead of rows_ while a rebuild is queued, so a target
// without a row is passed over.
void OutlinePanel::activeHeadingChanged()
{
    restyle();
    const auto target = model_.scrollTarget(reading_.activeHeadingID.get(), listedHeadings(document_));
    if (!target) {
        return;
    }
    const auto row = std::find_if(rows_.begin(), rows_.end(), [&](const Row& r) { return r.heading.id() == *target; });
    if (row != rows_.end()) {
        scrollToCentre(*row);
    }
}

// Measures the row within rowBox_, where its place does not depend on the scroll. A row at 900, 40
// high, in a page of 600 wants 900 + 20 - 300 = 620; one at 50 wants -230 and is held at the lower
// end.
void OutlinePanel::scrollToCentre(const Row& row)
{
    graphene_rect_t bounds;
    if (!gtk_widget_compute_bounds(row.root->gobj(), GTK_WIDGET(rowBox_.gobj()), &bounds)) {
        return;  // not laid out yet
    }
    auto adjustment = scroller_.get_vadjustment();
    const double page = adjustment->get_page_size();
    const double wanted = bounds.origin.y + bounds.size.height / 2 - page / 2;
    // When the content is shorter than the page, upper - page falls below lower; the max keeps the
    // clamp's bounds in order.
    const double value = std::clamp(wanted, adjustment->get_lower(), std::max(adjustment->get_lower(),
                                                                                adjustment->get_upper() - page));
    // Two animations must not drive one adjustment, so the earlier scroll is finished first and
    // the new one starts from the value it left.
    skipAnimation();
    if (!animationsEnabled()) {
        adjustment->set_value(value);
        return;
    }
    AdwAnimationTarget* target = adw_callback_animation_target_new(
        +[](double current, gpointer adjustmentObject) {
            gtk_adjustment_set_value(GTK_ADJUSTMENT(adjustmentObject), current);
        },
        adjustment->gobj(), nullptr);
    // Runs for 200 ms and is kept in animation_, so that the next scroll or the destructor can cut
    // it short.
    animation_.reset(
        adw_timed_animation_new(GTK_WIDGET(scroller_.gobj()), adjustment->get_value(), value, 200, target));
    adw_timed_animation_set_easing(ADW_TIMED_ANIMATION(animation_.get()), ADW_EASE_IN_OUT_CUBIC);
    adw_animation_play(animation_.get());
}

// Ends a running scroll at its destination.
void OutlinePanel::skipAnimation()
{
    if (animation_) {
        adw_animation_skip(animation_.get());
        animation_.reset();
    }
}

} // namespace tolm::reader
