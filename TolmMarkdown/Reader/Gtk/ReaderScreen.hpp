#pragma once

// The reading area of a main window: the column between the file panel and
// the outline. The window makes one per session and puts it into its layout:
//
//     auto screen = std::make_unique<reader::ReaderScreen>(session, appearanceMonitor, environment, recovery);
//     paned.set_start_child(*screen);  // a Gtk::Widget, named "reader-screen"
//
// `environment` is the reading views' link to the browser, the shown
// document and the copy-code usage event; `recovery` serves the error
// screen's buttons and, as OpenPanels, the start screen's. All four outlive
// the screen. The screen sets and clears the session's focusRenderedPage.
// Exporters reach the page's web view through readingWebView(), which is
// null unless the reading page is shown; signalReadingViewChanged() tells
// when it was made or dropped.

#include "Reader/MermaidViewerPhase.hpp"
#include "Reader/ReaderScreenLayout.hpp"
#include "Reader/ReadingPageRequest.hpp"
#include "Session/UserFacingError.hpp"

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/overlay.h>
#include <sigc++/connection.h>
#include <sigc++/signal.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

namespace tolm::services {
class AppearanceMonitor;
}
namespace tolm::screens {
class FailedOpenRecovery;
}
namespace tolm::session {
class SessionSourceEditing;
class WorkspaceSession;
} // namespace tolm::session
namespace tolm::editor {
class SourceEditorView;
}

namespace tolm::reader {

class DiskBanner;
class FindBar;
class ReadingViewEnvironment;
class ReadingWebView;
class ViewerShade;

class ReaderScreen : public Gtk::Box {
public:
    ReaderScreen(session::WorkspaceSession& session, const services::AppearanceMonitor& appearance,
                 ReadingViewEnvironment& environment, screens::FailedOpenRecovery& recovery);
    ~ReaderScreen() override;
    ReaderScreen(const ReaderScreen&) = delete;
    ReaderScreen& operator=(const ReaderScreen&) = delete;

    ReadingWebView* readingWebView() const { return readingView_.get(); }
    sigc::signal<void()>& signalReadingViewChanged() { return readingViewChanged_; }

    const ReaderScreenLayout& layout() const { return layout_; }
    MermaidViewerPhase mermaidViewerPhase() const { return mermaidViewerPhase_; }
    // The reading page's report on its diagram viewer.
    void setMermaidViewerPhase(MermaidViewerPhase phase);

    // Brings the screen up to date with the session now rather than at the
    // next idle turn.
    void refreshNow();

private:
    void observe();
    void scheduleRefresh();
    void refresh();
    void refreshFindBar();
    void refreshBanner();
    void refreshContent();
    void buildContent();
    void clearContent();
    void updateContent();
    void closeMermaidViewerPhase();
    void applyViewerPhase();

    Gtk::Widget* buildReadingPage();
    Gtk::Widget* buildEmptyDocument();
    Gtk::Widget* buildEditor(bool withPreview);
    Gtk::Widget* buildOpening();
    ReadingPageRequest readingRequest();
    ReadingPageRequest previewRequest();
    bool reduceMotion() const;
    std::string rootPath() const;

    session::WorkspaceSession& session_;
    const services::AppearanceMonitor& appearance_;
    ReadingViewEnvironment& environment_;
    screens::FailedOpenRecovery& recovery_;
    std::unique_ptr<session::SessionSourceEditing> sourceEditing_;

    Gtk::Box findSlot_{Gtk::Orientation::VERTICAL};
    Gtk::Box bannerSlot_{Gtk::Orientation::VERTICAL};
    Gtk::Overlay contentStack_;
    Gtk::Box contentSlot_{Gtk::Orientation::VERTICAL};
    Gtk::Box capsule_{Gtk::Orientation::VERTICAL};
    std::unique_ptr<ViewerShade> findShade_;
    std::unique_ptr<ViewerShade> bannerShade_;
    std::unique_ptr<ViewerShade> footerShade_;

    std::unique_ptr<FindBar> findBar_;
    std::unique_ptr<DiskBanner> diskBanner_;
    std::optional<session::UserFacingError> shownBannerError_;
    Gtk::Widget* content_ = nullptr;
    std::optional<ReaderScreenLayout::Content> shownContent_;
    std::optional<session::UserFacingError> shownScreenError_;
    std::int64_t shownDiffToken_ = -1;
    std::unique_ptr<ReadingWebView> readingView_;
    std::unique_ptr<ReadingWebView> previewView_;
    std::unique_ptr<editor::SourceEditorView> editorView_;
    Gtk::Label* footer_ = nullptr;

    ReaderScreenLayout layout_;
    MermaidViewerPhase mermaidViewerPhase_ = MermaidViewerPhase::closed;
    std::optional<std::filesystem::path> shownURL_;
    std::optional<std::int64_t> shownGeneration_;
    guint refreshSource_ = 0;
    gulong animationSettingHandler_ = 0;
    std::vector<sigc::connection> connections_;
    sigc::signal<void()> readingViewChanged_;
};

} // namespace tolm::reader
