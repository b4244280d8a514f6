/*
 * Lays out one child at a steady width inside a column whose own width changes. setWidths() stores
 * both widths in whole pixels and asks for a new layout; measuring then reports the shown width,
 * and allocation shifts the child left by whatever does not fit.
 */
#include "App/Gtk/FilePanelColumn.hpp"

#include <algorithm>
#include <cmath>

namespace tolm::app {

FilePanelColumn::FilePanelColumn() : Glib::ObjectBase("TolmFilePanelColumn")
{
    // The child is often wider than the column, and without clipping it would draw over its
    // neighbours.
    set_overflow(Gtk::Overflow::HIDDEN);
}

// GTK expects a widget with its own layout to unparent its children before it goes.
FilePanelColumn::~FilePanelColumn()
{
    if (child_ != nullptr) {
        child_->unparent();
    }
}

void FilePanelColumn::setChild(Gtk::Widget& child)
{
    if (child_ != nullptr) {
        child_->unparent();
    }
    child_ = &child;
    child_->set_parent(*this);
    queue_resize();
}

void FilePanelColumn::setWidths(double shown, double preferred)
{
    const int shownPixels = static_cast<int>(std::lround(std::max(shown, 0.0)));
    const int preferredPixels = static_cast<int>(std::lround(std::max(preferred, 0.0)));
    // Small steps of a slide can round to the same pixels, 249.6 and 250.2 both to 250, and then
    // need no new layout.
    if (shownPixels == shown_ && preferredPixels == preferred_) {
        return;
    }
    shown_ = shownPixels;
    preferred_ = preferredPixels;
    queue_resize();
}

Gtk::SizeRequestMode FilePanelColumn::get_request_mode_vfunc() const
{
    return Gtk::SizeRequestMode::CONSTANT_SIZE;
}

void FilePanelColumn::measure_vfunc(Gtk::Orientation orientation, int, int& minimum, int& natural,
                                    int& minimumBaseline, int& naturalBaseline) const
{
    minimumBaseline = -1;
    naturalBaseline = -1;
    if (orientation == Gtk::Orientation::HORIZONTAL) {
        // The column alone decides its width; the child is clipped, never squeezed.
        minimum = shown_;
        natural = shown_;
        return;
    }
    minimum = 0;
    natural = 0;
    if (child_ != nullptr && child_->get_visible()) {
        int childMinimum = 0;
        int childNatural = 0;
        int ignoredBaseline = 0;
        // Measured at the preferred width, so the height stays the same while the column slides.
        child_->measure(orientation, std::max(preferred_, 0), childMinimum, childNatural, ignoredBaseline,
                        ignoredBaseline);
        minimum = childMinimum;
        natural = childNatural;
    }
}

void FilePanelColumn::size_allocate_vfunc(int, int height, int)
{
    if (child_ == nullptr || !child_->get_visible()) {
        return;
    }
    int childMinimum = 0;
    int ignored = 0;
    child_->measure(Gtk::Orientation::HORIZONTAL, height, childMinimum, ignored, ignored, ignored);
    // A child must not get less than its minimum, so that wins over a smaller preferred width.
    // With 100 shown, 250 preferred and a minimum of 200, the child is 250 wide and starts at
    // -150, leaving its right 100 pixels in view.
    const int childWidth = std::max(preferred_, childMinimum);
    // The trailing edge stays against the divider while the column narrows.
    child_->size_allocate(Gtk::Allocation(shown_ - childWidth, 0, childWidth, height), -1);
}

} // namespace tolm::app
