/*
 * Draws a long list with few widgets. Row offsets are computed for the whole model and cached for
 * one width; measuring reports their total, and allocation lays a pool of reused widgets over the
 * rows near the visible part. Scrolling therefore only queues a new allocation, while a change of
 * rows must go through `rowsChanged` to drop the offsets. Moving the focus works in two steps:
 * `moveFocus` scrolls and notes the target, and the next allocation gives that row's widget the
 * focus.
 */
#include "Workspace/Gtk/SidebarRowList.hpp"

#include "Workspace/Gtk/SidebarRowModel.hpp"

#include <gdk/gdkkeysyms.h>
#include <gtkmm/eventcontrollerkey.h>

#include <algorithm>

namespace tolm::workspace {

// The name gives the list a GObject type of its own, so replacing the class's `focus` entry
// affects no other kind of widget.
SidebarRowList::SidebarRowList(SidebarRowModel& model, const SidebarRowWidget::Handlers& handlers)
    : Glib::ObjectBase("TolmSidebarRowList"),
      Glib::ExtraClassInit([](void* klass, void*) { GTK_WIDGET_CLASS(klass)->focus = &SidebarRowList::focusHandler; }),
      model_(model), handlers_(handlers)
{
    set_name("sidebar-list");
    auto keys = Gtk::EventControllerKey::create();
    // Connected ahead of the default handling, so the result decides what becomes of the key: at
    // the end of the list `moveFocus` returns false and the key is passed on.
    keys->signal_key_pressed().connect(
        [this](guint key, guint, Gdk::ModifierType) {
            if (key == GDK_KEY_Up || key == GDK_KEY_KP_Up) return moveFocus(-1);
            if (key == GDK_KEY_Down || key == GDK_KEY_KP_Down) return moveFocus(1);
            return false;
        },
        false);
    add_controller(keys);
}

SidebarRowList::~SidebarRowList()
{
    // The adjustment may outlive the list, and its signal would then call into a destroyed object.
    // Children attached with `set_parent` must be unparented by hand.
    scrolled_.disconnect();
    for (auto* widget : pool_) widget->unparent();
}

void SidebarRowList::setAdjustment(const Glib::RefPtr<Gtk::Adjustment>& adjustment)
{
    // Drops the old adjustment's connection first, so only the current one triggers allocations.
    // The new one must not be null.
    scrolled_.disconnect();
    adjustment_ = adjustment;
    // Rows scrolled into view need their widgets.
    scrolled_ = adjustment_->signal_value_changed().connect([this] { queue_allocate(); });
}

void SidebarRowList::rowsChanged()
{
    // No real width is -1, so the next `offsetsAt` computes anew. Without this the offsets could
    // have fewer entries than the model has rows and be read past their end.
    offsetsWidth_ = -1;
    queue_resize();
}

void SidebarRowList::setSelected(std::optional<unsigned> position)
{
    selected_ = position;
    for (std::size_t index = 0; index < pool_.size(); ++index) {
        // A hidden widget keeps its last position, so visibility is tested too. A selected row
        // without a widget is marked when an allocation gives it one.
        pool_[index]->setSelected(position && positions_[index] == *position && pool_[index]->get_child_visible());
    }
}

// Returns one entry more than there are rows: each row's top, then the total height. Heights 30,
// 30 and 50 give 0, 30, 60, 110. An empty model gives a single 0, so `back()` is valid in either
// case.
const std::vector<int>& SidebarRowList::offsetsAt(int width) const
{
    if (width == offsetsWidth_) return offsets_;
    const auto& rows = model_.rows();
    const auto context = const_cast<SidebarRowList*>(this)->get_pango_context();
    const auto heights = SidebarRowWidget::heights(context);
    offsets_.assign(rows.size() + 1, 0);
    for (std::size_t index = 0; index < rows.size(); ++index) {
        const SidebarRow& row = rows[index];
        // Only messages depend on the width and are measured one by one; other rows have one of
        // two fixed heights, which keeps long lists cheap.
        const int height = row.kind == SidebarRow::Kind::message
                               ? SidebarRowWidget::messageHeight(row, width, context)
                               : (row.subtitle || !row.resultBase.empty() ? heights.twoLines : heights.oneLine);
        offsets_[index + 1] = offsets_[index] + height;
    }
    offsetsWidth_ = width;
    return offsets_;
}

// The pair is top and height, not top and bottom. There is nothing before the list has a width or
// for a position past the end.
std::optional<std::pair<int, int>> SidebarRowList::span(unsigned position) const
{
    const int width = get_width();
    if (width <= 0 || position >= model_.rows().size()) return std::nullopt;
    const auto& offsets = offsetsAt(width);
    return std::pair(offsets[position], offsets[position + 1] - offsets[position]);
}

int SidebarRowList::height() const
{
    return get_width() > 0 ? offsetsAt(get_width()).back() : 0;
}

Gtk::SizeRequestMode SidebarRowList::get_request_mode_vfunc() const
{
    return Gtk::SizeRequestMode::HEIGHT_FOR_WIDTH;
}

void SidebarRowList::measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural,
                                   int& minimumBaseline, int& naturalBaseline) const
{
    minimumBaseline = -1;
    naturalBaseline = -1;
    if (orientation == Gtk::Orientation::HORIZONTAL) {
        // Texts are shortened to the width given.
        minimum = natural = 0;
        return;
    }
    // Without a given width the current one is used, at least 1. Asking for another width replaces
    // the cached offsets, and the next allocation computes them again if its width differs.
    const int width = forSize > 0 ? forSize : std::max(get_width(), 1);
    minimum = natural = offsetsAt(width).back();
}

void SidebarRowList::size_allocate_vfunc(int width, int height, int)
{
    const auto& offsets = offsetsAt(width);
    const auto& rows = model_.rows();
    // The visible part, and half a page more on either side for scrolling
    // and the keyboard.
    const double top = adjustment_ ? adjustment_->get_value() : 0;
    const double page = adjustment_ && adjustment_->get_page_size() > 0 ? adjustment_->get_page_size() : height;
    // Finds the first offset beyond `y` and steps back one row. With offsets 0, 30, 60, 110, a `y`
    // of 30 gives row 1. A `y` above the list is held at row 0 here; one below its end is held at
    // the last row by the callers.
    const auto rowAt = [&](double y) {
        const auto after = std::upper_bound(offsets.begin(), offsets.end(), static_cast<int>(y));
        return static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, after - offsets.begin() - 1));
    };
    // With the top at 600 and a page of 400, the reach is from 400 to 1200.
    const std::size_t first = rows.empty() ? 0 : std::min(rowAt(top - page / 2), rows.size() - 1);
    const std::size_t last = rows.empty() ? 0 : std::min(rowAt(top + page * 1.5), rows.size() - 1);
    const std::size_t needed = rows.empty() ? 0 : last - first + 1;
    // For 10 rows a pool smaller than 11 grows to 16. A new size changes which widget a position
    // maps to, so growing by half at a time keeps such reshuffles few. The pool never shrinks.
    if (pool_.size() < needed + 1) {
        // A widget per row in reach, and one spare so that rows next to
        // each other never share one.
        while (pool_.size() < needed + needed / 2 + 1) {
            auto* widget = Gtk::make_managed<SidebarRowWidget>(handlers_);
            widget->set_parent(*this);
            pool_.push_back(widget);
            positions_.push_back(0);
        }
    }
    std::vector<bool> used(pool_.size(), false);
    Gtk::Widget* previous = nullptr;
    for (std::size_t position = first; needed > 0 && position <= last; ++position) {
        // A row keeps its widget while scrolling: in a pool of 16, rows 20 to 29 use widgets 4 to
        // 13, and one row further only row 30 needs filling, in widget 14. The pool is larger than
        // the range, so no two rows in it share a widget.
        const std::size_t index = position % pool_.size();
        auto& widget = *pool_[index];
        used[index] = true;
        // Rows are children in their order, as the keyboard and assistive
        // tools go through them; a scroll moves only the widgets recycled.
        if (widget.get_prev_sibling() != previous) {
            if (previous == nullptr) {
                widget.insert_at_start(*this);
            } else {
                widget.insert_after(*this, *previous);
            }
        }
        previous = &widget;
        positions_[index] = static_cast<unsigned>(position);
        // Refills the widget only when its content differs, which spares the work for rows that
        // merely stay in reach.
        if (!widget.shows(rows[position])) {
            widget.show(rows[position], *model_.describedAt(static_cast<unsigned>(position)));
        }
        widget.setSelected(selected_ == position);
        widget.set_child_visible(true);
        int minimum = 0;
        int natural = 0;
        int minimumBaseline = -1;
        int naturalBaseline = -1;
        // GTK expects a widget to be measured before it is allocated; the results are ignored
        // because the offsets fix the height.
        widget.measure(Gtk::Orientation::VERTICAL, width, minimum, natural, minimumBaseline, naturalBaseline);
        widget.size_allocate(Gtk::Allocation(0, offsets[position], width, offsets[position + 1] - offsets[position]),
                             -1);
    }
    for (std::size_t index = 0; index < pool_.size(); ++index) {
        if (used[index]) continue;
        pool_[index]->set_child_visible(false);
        pool_[index]->clear();
    }
    // Only now does the target row surely have its widget in place. The request is dropped even
    // when the row is out of reach, so a later scroll cannot pull the focus there.
    if (pendingFocus_ && *pendingFocus_ >= first && *pendingFocus_ <= last && needed > 0) {
        pool_[*pendingFocus_ % pool_.size()]->grab_focus();
    }
    pendingFocus_.reset();
}

// GTK calls this as a plain C function, so the C++ object has to be looked up and may be absent.
// For Tab, FALSE lets the focus move on out of the list.
gboolean SidebarRowList::focusHandler(GtkWidget* widget, GtkDirectionType direction)
{
    auto* list = dynamic_cast<SidebarRowList*>(Glib::ObjectBase::_get_current_wrapper(G_OBJECT(widget)));
    if (list != nullptr && list->focus(static_cast<Gtk::DirectionType>(direction))) return TRUE;
    const bool tab = direction == GTK_DIR_TAB_FORWARD || direction == GTK_DIR_TAB_BACKWARD;
    if (list == nullptr || tab) return FALSE;
    // Other directions: GTK's own handling, among the rows on screen.
    auto* parentClass = GTK_WIDGET_CLASS(g_type_class_peek_parent(G_OBJECT_GET_CLASS(widget)));
    // Goes to the parent class because this class's own entry is this very function and would call
    // itself forever.
    return parentClass->focus(widget, direction);
}

bool SidebarRowList::focus(Gtk::DirectionType direction)
{
    // Tab enters the list once and leaves it at the next Tab; Up and Down
    // go along the rows.
    if (get_focus_child() != nullptr) return false;
    if (direction != Gtk::DirectionType::TAB_FORWARD && direction != Gtk::DirectionType::TAB_BACKWARD) return false;
    // Entering: the selected row when it is on screen, else the first row on
    // screen.
    const double top = adjustment_ ? adjustment_->get_value() : 0;
    const double bottom = top + (adjustment_ ? adjustment_->get_page_size() : get_height());
    std::optional<std::size_t> first;
    std::optional<std::size_t> chosen;
    for (std::size_t index = 0; index < pool_.size(); ++index) {
        if (!pool_[index]->get_child_visible() || !pool_[index]->get_focusable()) continue;
        const auto where = span(positions_[index]);
        // The pool reaches beyond the screen, so rows fully outside are skipped, while partly
        // visible ones count. With the top at 100, a row from 80 to 100 is out and one from 90 to
        // 120 is in.
        if (!where || where->first + where->second <= top || where->first >= bottom) continue;
        if (selected_ == positions_[index]) chosen = index;
        // Pool order is not row order, because positions wrap around the pool, so the smallest
        // position is searched for.
        if (!first || positions_[index] < positions_[*first]) first = index;
    }
    const auto pick = chosen ? chosen : first;
    return pick && pool_[*pick]->grab_focus();
}

// Moves from the focused row to the next one that is not a message: from row 0 with a message at
// 1, Down goes to row 2. Returns false when no row of the list has the focus or none is left that
// way.
bool SidebarRowList::moveFocus(int step)
{
    auto* focused = get_focus_child();
    const auto found = std::find(pool_.begin(), pool_.end(), focused);
    if (found == pool_.end()) return false;
    const auto& rows = model_.rows();
    // Signed, so that stepping up from row 0 gives -1 and ends the loop instead of wrapping to a
    // huge number.
    long target = positions_[static_cast<std::size_t>(found - pool_.begin())];
    do {
        target += step;
    } while (target >= 0 && target < static_cast<long>(rows.size()) &&
             rows[static_cast<std::size_t>(target)].kind == SidebarRow::Kind::message);
    if (target < 0 || target >= static_cast<long>(rows.size())) return false;
    const auto position = static_cast<unsigned>(target);
    if (const auto where = span(position); where && adjustment_) {
        const double top = adjustment_->get_value();
        const double page = adjustment_->get_page_size();
        // Scrolls just far enough: with the top at 200 and a page of 400, a row from 580 to 610
        // moves the top to 210.
        if (where->first < top) adjustment_->set_value(where->first);
        if (where->first + where->second > top + page) adjustment_->set_value(where->first + where->second - page);
    }
    // The row may have no widget yet, so the focus waits for the allocation. It is queued here as
    // well because a row already in view causes no scroll to trigger one.
    pendingFocus_ = position;
    queue_allocate();
    return true;
}

} // namespace tolm::workspace
