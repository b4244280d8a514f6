/*
 * Turns drag offsets into panel widths or one request to hide. From a start of 250, an offset of
 * -70 proposes 180 and reports 200; -100 proposes 150 and collapses if allowed.
 */
#include "App/FilePanelDivider.hpp"

#include <algorithm>

namespace tolm::app {

double FilePanelDivider::clampedWidth(double width)
{
    return std::min(std::max(width, kMinimumWidth), kMaximumWidth);
}

void FilePanelDivider::dragChanged(double width, bool canCollapse, double translation, const Callbacks& callbacks)
{
    // Later width changes must not move the starting point.
    if (!origin_) {
        origin_ = width;
        didCollapse_ = false;
    }
    const double proposed = *origin_ + translation;
    if (canCollapse && proposed < kCollapseBelow) {
        if (!didCollapse_) {
            didCollapse_ = true;
            callbacks.onCollapse();
        }
        return;
    }
    callbacks.onWidth(clampedWidth(proposed));
}

void FilePanelDivider::dragEnded(const Callbacks& callbacks)
{
    origin_.reset();
    didCollapse_ = false;
    callbacks.onEnd();
}

} // namespace tolm::app
