#pragma once

#include "Reader/ReadingScrollMetrics.hpp"
#include "Reader/ScriptResult.hpp"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace tolm::reader {

// What the edge scroller model asks of the view around it.
class EdgeScrollerHost {
public:
    virtual ~EdgeScrollerHost() = default;
    // Evaluates `script` in the page; `done`, when given, receives the result.
    virtual void evaluate(const std::string& script, std::function<void(const ScriptResult&)> done) = 0;
    // The scroller's state or the web view's width changed.
    virtual void scrollerChanged() = 0;
    // Calls fadeDue() after `delay`, replacing any earlier request.
    virtual void scheduleFade(std::chrono::milliseconds delay) = 0;
    virtual void cancelFade() = 0;
    // Animates the scroller out, then calls fadeOutFinished().
    virtual void fadeOut() = 0;
};

// The native scroll bar beside the reading page, without the widgets: the
// page reports its geometry, clicks and drags become versioned scroll
// commands that the page carries out, one at a time.
class EdgeScroller {
public:
    static constexpr std::chrono::milliseconds kFadeDelay{1200};
    static constexpr double kEdgeStrip = 24;  // pixels at the right edge that reveal the scroller

    struct Scroller {
        bool visible = false;
        bool enabled = false;
        double opacity = 1;
        double value = 0;       // 0 ... 1 of the scrollable range
        double proportion = 1;  // the knob's share of the track
        bool operator==(const Scroller&) const = default;
    };

    explicit EdgeScroller(EdgeScrollerHost& host);

    // Binds to a page ("" for none); calls made for the previous binding are
    // void. A page bound straight after another keeps the room it made for
    // the scroller: it is the same page with another article, which keeps
    // its own scroll bar hidden, and narrowing it again would lay it out twice.
    void bindPage(const std::string& pageID);
    void activateBridge(const std::string& pageID);
    void applyMetrics(const std::string& pageID, const ReadingScrollMetrics& metrics);

    // Input from the scroller: a jump to a fraction, pages or lines.
    void scrollToFraction(double fraction);
    void scrollBy(const std::string& kind, double amount);
    void trackingChanged(bool tracking);
    void pointerAtEdgeChanged(bool atEdge);
    void setOverlayStyle(bool overlay);
    void setMermaidViewerPresented(bool presented);
    void updateScrollerVisibility();

    void fadeDue();
    void fadeOutFinished();

    const Scroller& scroller() const { return scroller_; }
    // With classic scroll bars the page makes room for the scroller.
    bool narrowsPage() const { return narrowed_ && !overlay_; }
    bool bridgeActive() const { return bridgeActive_; }
    bool mermaidViewerPresented() const { return mermaidViewerPresented_; }
    const std::optional<ReadingScrollMetrics>& metrics() const { return metrics_; }

private:
    struct Command {
        std::int64_t version = 0;
        std::int64_t number = 0;
        std::string kind;
        double value = 0;
    };

    bool scrollable() const { return metrics_ && metrics_->total > metrics_->height; }
    bool acceptsInput() const;
    void issueCommand(const std::string& kind, double value);
    void flushCommand();
    void requestMetrics();
    void revealScroller();
    void scheduleHide();
    void cancelHide();
    bool mayFade() const;
    void hide();
    void changed();

    EdgeScrollerHost& host_;
    Scroller scroller_;
    bool mermaidViewerPresented_ = false;
    bool bridgeActive_ = false;
    // The page has room for the scroller: its bridge was active, and no page
    // without it has been bound since.
    bool narrowed_ = false;
    std::string pageID_;
    std::uint64_t lifecycle_ = 0;
    std::optional<ReadingScrollMetrics> metrics_;
    bool tracking_ = false;
    bool trackingInvalidated_ = false;
    bool pointerAtEdge_ = false;
    bool overlay_ = true;
    std::uint64_t visibilitySerial_ = 0;
    std::optional<std::uint64_t> hideSerial_;
    std::int64_t actionNumber_ = 0;
    std::int64_t latestIssued_ = 0;
    bool actionInFlight_ = false;
    bool metricInFlight_ = false;
    std::optional<Command> pending_;
};

} // namespace tolm::reader
