#pragma once

// The reading area of a main window: the column between the file panel and
// the outline. The window makes one per session and puts it into its layout:
//
//     auto screen = std::make_unique<reader::ReaderScreen>(ReaderParts::of(session), appearanceMonitor,
//                                                          environment, recovery);
//     paned.set_start_child(*screen);  // a Gtk::Widget, named "reader-screen"
//
// `environment` is the reading views' link to the browser, the shown
// document and the copy-code usage event; `recovery` serves the error
// screen's buttons and, as OpenPanels, the start screen's. All four outlive
// the screen. The screen sets and clears the find's focusRenderedPage.
// Exporters reach the page's web view through readingWebView(), which is
// null unless the reading page is shown; signalReadingViewChanged() tells
// when it was made or dropped (not while the screen itself goes).

#include "Platform/MainContext.hpp"
#include "Platform/ScopedConnection.hpp"
#include "Reader/Gtk/BannerSlot.hpp"
#include "Reader/Gtk/FindBarSlot.hpp"
#include "Reader/Gtk/ReaderContentStack.hpp"
#include "Reader/ReaderParts.hpp"

#include <filesystem>
#include <vector>

namespace tolm::reader {

// Follows the session: the find bar, the banner and the content each keep
// their own widgets; the screen decides when they catch up and dims them
// together while the page's diagram viewer is open.
class ReaderScreen : public Gtk::Box {
public:
    ReaderScreen(ReaderParts parts, const services::AppearanceMonitor& appearance, ReadingViewEnvironment& environment,
                 screens::FailedOpenRecovery& recovery);
    ~ReaderScreen() override;
    ReaderScreen(const ReaderScreen&) = delete;
    ReaderScreen& operator=(const ReaderScreen&) = delete;

    ReadingWebView* readingWebView() const { return content_.readingWebView(); }
    sigc::signal<void()>& signalReadingViewChanged() { return readingViewChanged_; }

    const ReaderScreenLayout& layout() const { return layout_; }
    MermaidViewerPhase mermaidViewerPhase() const { return mermaidViewerPhase_; }
    // The reading page's report on its diagram viewer.
    void setMermaidViewerPhase(MermaidViewerPhase phase);

    // Brings the screen up to date with the session now rather than at the
    // next turn of the main loop.
    void refreshNow();

private:
    void observe();
    void scheduleRefresh();
    void refresh();
    void applyViewerPhase();

    ReaderParts parts_;
    const services::AppearanceMonitor& appearance_;
    ReaderScreenLayout layout_;
    MermaidViewerPhase mermaidViewerPhase_ = MermaidViewerPhase::closed;
    std::optional<std::filesystem::path> shownURL_;
    std::optional<std::int64_t> shownGeneration_;
    sigc::signal<void()> readingViewChanged_;

    FindBarSlot findSlot_;
    BannerSlot bannerSlot_;
    ReaderContentStack content_;

    platform::MainContextScheduler scheduler_;
    platform::ScheduledTask refresh_;
    std::vector<platform::ScopedConnection> connections_;
};

} // namespace tolm::reader
