/*
 * Turns divider drags, show and hide requests and window events into one panel width. The width on
 * screen and the width to return to are kept apart, so hiding sets the first to 0 while the second
 * survives for the next show. A drag works through dividerCallbacks(), and the flag these set
 * makes animate() jump until the drag ends.
 */
#include "App/FilePanelLayout.hpp"

namespace tolm::app {

FilePanelLayout::FilePanelLayout(platform::Scheduler& scheduler, std::function<void()> hidePanel)
    : hidePanel_(std::move(hidePanel)),
      motion_(scheduler, [this] { return width_.get(); }, [this](double width) { width_.set(width); })
{
}

FilePanelDivider::Callbacks FilePanelLayout::dividerCallbacks()
{
    return {
        .onWidth =
            [this](double width) {
                dragging_ = true;
                preferred_ = width;
                width_.set(width);
            },
        .onCollapse =
            [this] {
                dragging_ = true;
                // Clamped before hiding, so the next show returns to a width the divider allows.
                preferred_ = FilePanelDivider::clampedWidth(preferred_);
                hidePanel_();
            },
        .onEnd = [this] { dragging_ = false; },
    };
}

void FilePanelLayout::dragChanged(bool canCollapse, double translation)
{
    divider_.dragChanged(preferred_, canCollapse, translation, dividerCallbacks());
}

void FilePanelLayout::dragEnded()
{
    divider_.dragEnded(dividerCallbacks());
}

void FilePanelLayout::animate(bool visible, bool reduceMotion)
{
    motion_.run(visible ? preferred_ : 0, dragging_ || reduceMotion);
}

void FilePanelLayout::appear(bool visible)
{
    width_.set(visible ? preferred_ : 0);
}

void FilePanelLayout::documentChanged(bool visible)
{
    // A width below 1 counts as hidden; a wider panel keeps its width.
    if (visible && width_.get() < 1) {
        width_.set(preferred_);
    }
}

} // namespace tolm::app
