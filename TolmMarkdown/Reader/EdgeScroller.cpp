/*
 * Keeps a native scroller in step with a page that is reached only by asynchronous scripts.
 * Metrics from the page set the scroller's size and position; user input goes back as numbered
 * commands, one at a time. A page must be bound, its bridge accepted and its metrics received
 * before input counts. The lifecycle counter drops script answers meant for an earlier binding,
 * and the visibility serial does the same for fades.
 */
#include "Reader/EdgeScroller.hpp"

#include "Reader/PageScript.hpp"

#include <algorithm>
#include <cmath>

namespace tolm::reader {

EdgeScroller::EdgeScroller(EdgeScrollerHost& host) : host_(host) {}

void EdgeScroller::bindPage(const std::string& pageID)
{
    // Answers still on their way captured the old number and will be ignored, so the in-flight
    // flags can be cleared below.
    ++lifecycle_;
    // Reads the old pageID_, so it must precede the assignment. Going straight from one page to
    // another keeps narrowed_ until the new bridge answers.
    if (pageID.empty() || pageID_.empty()) {
        narrowed_ = false;
    }
    pageID_ = pageID;
    mermaidViewerPresented_ = false;
    bridgeActive_ = false;
    metrics_.reset();
    pending_.reset();
    actionInFlight_ = false;
    metricInFlight_ = false;
    tracking_ = false;
    actionNumber_ = 0;
    latestIssued_ = 0;
    // Refuses input until the first metrics of this page arrive.
    trackingInvalidated_ = true;
    cancelHide();
    ++visibilitySerial_;
    scroller_.visible = false;
    scroller_.enabled = false;
    changed();
}

void EdgeScroller::activateBridge(const std::string& pageID)
{
    if (pageID.empty() || pageID != pageID_) {
        return;
    }
    const std::uint64_t lifecycle = lifecycle_;
    host_.evaluate(pageScript::activateNativeScrollbar(pageID, true), [this, lifecycle, pageID](const ScriptResult& accepted) {
        if (lifecycle != lifecycle_) {
            return;
        }
        // Only a boolean true turns the bridge on; for any other answer the page is told to
        // deactivate its side too.
        const bool* flag = std::get_if<bool>(&accepted);
        bridgeActive_ = flag != nullptr && *flag;
        narrowed_ = bridgeActive_;
        changed();
        updateScrollerVisibility();
        if (!bridgeActive_) {
            host_.evaluate(pageScript::activateNativeScrollbar(pageID, false), {});
        }
    });
}

void EdgeScroller::applyMetrics(const std::string& pageID, const ReadingScrollMetrics& metrics)
{
    if (pageID != pageID_) {
        return;
    }
    // Reports are ordered by version, then by action within a version; older ones are dropped, an
    // equal one is applied again.
    if (metrics_ && (metrics.version < metrics_->version ||
                     (metrics.version == metrics_->version && metrics.action < metrics_->action))) {
        return;
    }
    if (!metrics_ || metrics.version > metrics_->version) {
        // Commands made for the old geometry are void.
        pending_.reset();
        // A drag begun on the old geometry is refused from here on, until trackingChanged()
        // reports a new drag or its end.
        trackingInvalidated_ = tracking_;
        latestIssued_ = metrics.action;
    }
    const bool topChanged = !metrics_ || metrics_->top != metrics.top;
    metrics_ = metrics;
    const double range = metrics.total - metrics.height;
    // With total 2000, height 500 and top 750, the proportion is 0.25, the range 1500 and the
    // value 0.5. Content that fits gives proportion 1 and value 0.
    scroller_.proportion = metrics.total > 0 && metrics.height / metrics.total < 1 ? metrics.height / metrics.total : 1;
    // While the user's input is still being worked off, a report older than the latest command
    // must not pull the scroller back.
    const bool userAhead = (tracking_ || actionInFlight_ || pending_) && metrics.action < latestIssued_;
    if (!userAhead) {
        scroller_.value = range > 0 ? std::clamp(metrics.top / range, 0.0, 1.0) : 0;
    }
    changed();
    updateScrollerVisibility();
    if (topChanged) {
        revealScroller();
    }
}

bool EdgeScroller::acceptsInput() const
{
    return bridgeActive_ && scrollable() && !trackingInvalidated_;
}

void EdgeScroller::scrollToFraction(double fraction)
{
    if (acceptsInput()) {
        issueCommand("fraction", fraction);
    }
}

void EdgeScroller::scrollBy(const std::string& kind, double amount)
{
    if (acceptsInput()) {
        issueCommand(kind, amount);
    }
}

void EdgeScroller::issueCommand(const std::string& kind, double value)
{
    if (!std::isfinite(value) || pageID_.empty()) {
        return;
    }
    // Metrics carry an action number too, which applyMetrics() compares with this one to tell
    // whether the page has caught up.
    latestIssued_ = ++actionNumber_;
    // Clicks made while a command runs add up into one waiting command.
    if (kind != "fraction" && pending_ && pending_->kind == kind && pending_->version == metrics_->version) {
        value += pending_->value;
    }
    // A fraction is an absolute position, so it replaces what waits; relative steps of one kind
    // were summed above, so 40 waiting and 40 more make 80.
    pending_ = Command{metrics_->version, actionNumber_, kind, value};
    revealScroller();
    flushCommand();
}

// Sends the waiting command if none is running. Fractions 0.2, 0.5 and 0.9 issued in quick
// succession send 0.2, then 0.9 once it has answered; 0.5 is replaced while it waits.
void EdgeScroller::flushCommand()
{
    if (actionInFlight_ || !bridgeActive_ || !pending_ || !metrics_ || pending_->version != metrics_->version) {
        return;
    }
    const Command command = *pending_;
    // Emptied before the script starts, so that input arriving meanwhile can wait here and be sent
    // by the callback.
    pending_.reset();
    actionInFlight_ = true;
    const std::uint64_t lifecycle = lifecycle_;
    host_.evaluate(pageScript::scrollCommand(pageID_, command.version, command.number, command.kind, command.value),
                   [this, lifecycle](const ScriptResult&) {
                       if (lifecycle != lifecycle_) {
                           return;
                       }
                       actionInFlight_ = false;
                       flushCommand();
                   });
}

void EdgeScroller::trackingChanged(bool tracking)
{
    // Set before revealing or scheduling, because scheduleHide() starts no fade during a drag.
    tracking_ = tracking;
    trackingInvalidated_ = false;
    if (tracking) {
        revealScroller();
    } else {
        // Asks the page where it really ended up after the drag.
        requestMetrics();
        scheduleHide();
    }
}

void EdgeScroller::requestMetrics()
{
    if (!bridgeActive_ || metricInFlight_) {
        return;
    }
    metricInFlight_ = true;
    const std::uint64_t lifecycle = lifecycle_;
    host_.evaluate(pageScript::requestScrollMetrics(pageID_), [this, lifecycle](const ScriptResult&) {
        if (lifecycle == lifecycle_) {
            metricInFlight_ = false;
        }
    });
}

void EdgeScroller::pointerAtEdgeChanged(bool atEdge)
{
    if (atEdge == pointerAtEdge_) {
        return;
    }
    pointerAtEdge_ = atEdge;
    if (atEdge) {
        revealScroller();
    } else {
        scheduleHide();
    }
}

void EdgeScroller::setOverlayStyle(bool overlay)
{
    // Makes a fade scheduled under the previous style stale.
    ++visibilitySerial_;
    cancelHide();
    overlay_ = overlay;
    changed();
    updateScrollerVisibility();
    if (overlay_) {
        scheduleHide();
    }
}

void EdgeScroller::setMermaidViewerPresented(bool presented)
{
    if (presented == mermaidViewerPresented_) {
        return;
    }
    mermaidViewerPresented_ = presented;
    if (presented) {
        cancelHide();
        hide();
    } else {
        updateScrollerVisibility();
    }
}

void EdgeScroller::updateScrollerVisibility()
{
    if (mermaidViewerPresented_ || !bridgeActive_ || !metrics_) {
        hide();
        return;
    }
    scroller_.enabled = scrollable();
    // The classic style stays visible even with nothing to scroll, only disabled. The overlay
    // style is just hidden here when useless; showing it is left to revealScroller().
    if (!overlay_) {
        cancelHide();
        scroller_.opacity = 1;
        scroller_.visible = true;
    } else if (!scroller_.enabled) {
        cancelHide();
        scroller_.visible = false;
    }
    changed();
}

void EdgeScroller::revealScroller()
{
    if (mermaidViewerPresented_ || !bridgeActive_ || !scrollable()) {
        return;
    }
    ++visibilitySerial_;
    cancelHide();
    scroller_.visible = true;
    scroller_.opacity = 1;
    changed();
    scheduleHide();
}

void EdgeScroller::scheduleHide()
{
    cancelHide();
    if (mermaidViewerPresented_ || !bridgeActive_ || !overlay_ || tracking_ || pointerAtEdge_) {
        return;
    }
    // The fade is valid only for this showing: a later reveal raises the serial, and mayFade()
    // then fails.
    hideSerial_ = visibilitySerial_;
    host_.scheduleFade(kFadeDelay);
}

void EdgeScroller::cancelHide()
{
    if (hideSerial_) {
        hideSerial_.reset();
        host_.cancelFade();
    }
}

// After cancelHide() the optional is empty and equals no serial, so this is false without a
// scheduled fade.
bool EdgeScroller::mayFade() const
{
    return hideSerial_ == visibilitySerial_ && !tracking_ && !pointerAtEdge_;
}

void EdgeScroller::fadeDue()
{
    if (mayFade()) {
        host_.fadeOut();
    }
}

void EdgeScroller::fadeOutFinished()
{
    // Asked again because the pointer, a drag or a scroll may have brought the scroller back
    // during the animation.
    if (mayFade()) {
        hideSerial_.reset();
        scroller_.opacity = 0;
        hide();
    } else {
        changed();  // shown again meanwhile: undo the fade
    }
}

void EdgeScroller::hide()
{
    if (scroller_.visible) {
        scroller_.visible = false;
        changed();
    }
}

void EdgeScroller::changed()
{
    host_.scrollerChanged();
}

} // namespace tolm::reader
