#pragma once

#include "Platform/MainContext.hpp"
#include "Platform/ScopedConnection.hpp"
#include "Reader/MermaidViewerPhase.hpp"
#include "Reader/ReaderParts.hpp"
#include "Reader/ReaderScreenLayout.hpp"
#include "Reader/ReadingPageRequest.hpp"
#include "Session/UserFacingError.hpp"
#include "SourceEditor/DocumentCounts.hpp"

#include <gtkmm/box.h>
#include <gtkmm/grid.h>
#include <gtkmm/label.h>
#include <gtkmm/overlay.h>
#include <gtkmm/paned.h>
#include <sigc++/signal.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tolm::services {
class AppearanceMonitor;
}
namespace tolm::screens {
class FailedOpenRecovery;
}
namespace tolm::session {
class SessionSourceEditing;
}
namespace tolm::editor {
class SourceEditorView;
}

namespace tolm::reader {

class ReadingViewEnvironment;
class ReadingWebView;
class ViewerShade;

// The reading area's main content, switched to what the layout names: the
// reading page, the editor with or without its preview, the diff, or one of
// the empty, error, opening and start screens. The same content is updated
// in place; another one replaces it, except the reading page, which waits
// hidden behind the others until the start screen: back from the editor, an
// empty or failed reload, it still holds its last page and its web process.
// Under the editor it stays mapped, unseen: a web view mapped again draws
// nothing until its web process sends a new frame, a blank page on the way
// back to reading.
// A reload in progress shows a small capsule over it.
class ReaderContentStack : public Gtk::Overlay {
public:
    // `onMermaidViewerPhase` hears the reading page's diagram viewer.
    ReaderContentStack(const ReaderParts& parts, const services::AppearanceMonitor& appearance,
                       ReadingViewEnvironment& environment, screens::FailedOpenRecovery& recovery,
                       std::function<void(MermaidViewerPhase)> onMermaidViewerPhase);
    ~ReaderContentStack() override;
    ReaderContentStack(const ReaderContentStack&) = delete;
    ReaderContentStack& operator=(const ReaderContentStack&) = delete;

    // The reading page's view while it is the content shown, else null.
    ReadingWebView* readingWebView() const
    {
        return shownContent_ == ReaderScreenLayout::Content::readingPage ? readingView_.get() : nullptr;
    }
    // Emitted after the reading page's web view was made or dropped.
    sigc::signal<void()>& signalReadingViewChanged() { return readingViewChanged_; }

    void show(const ReaderScreenLayout& layout);
    void setPhase(MermaidViewerPhase phase);
    // The screen this content is part of: the editor leaves the keyboard with
    // a control of it that holds it.
    void keepKeyboardWithin(Gtk::Widget& screen) { keyboardScope_ = &screen; }
    // Drops the content, the reading page's web view with it.
    void clear();

private:
    // Takes the shown content away before `next` (none: everything goes).
    void hideContent(std::optional<ReaderScreenLayout::Content> next);
    void setReadingPageUnderneath(bool underneath);
    void dropReadingPage();
    void dropEditor();
    void build();
    void update();

    Gtk::Widget* buildReadingPage();
    void updateReadingPage();
    Gtk::Widget* buildEmptyDocument();
    Gtk::Widget* buildEditor(bool withPreview);
    void divideEditingSplit();
    Gtk::Widget* buildOpening();
    ReadingPageRequest readingRequest();
    ReadingPageRequest previewRequest();
    std::string rootPath() const;

    ReaderParts parts_;
    const services::AppearanceMonitor& appearance_;
    ReadingViewEnvironment& environment_;
    screens::FailedOpenRecovery& recovery_;
    std::function<void(MermaidViewerPhase)> onMermaidViewerPhase_;
    std::unique_ptr<session::SessionSourceEditing> sourceEditing_;

    // One cell: every content fills it, the later ones drawn over the earlier.
    Gtk::Grid slot_;
    Gtk::Box capsule_{Gtk::Orientation::VERTICAL};
    ReaderScreenLayout layout_;
    Gtk::Widget* content_ = nullptr;
    // In the slot while it lives; hidden when another content is shown.
    Gtk::Widget* readingPage_ = nullptr;
    // The editor and its preview, side by side: in the slot while the editor
    // lives, hidden behind the diff.
    Gtk::Paned* editing_ = nullptr;
    // Waits for the split's width, to give the preview its half.
    platform::ScopedConnection splitWidthKnown_;
    std::optional<ReaderScreenLayout::Content> shownContent_;
    std::optional<session::UserFacingError> shownScreenError_;
    std::int64_t shownDiffToken_ = -1;
    std::unique_ptr<ReadingWebView> readingView_;
    std::unique_ptr<ReadingWebView> previewView_;
    std::unique_ptr<editor::SourceEditorView> editorView_;
    Gtk::Widget* keyboardScope_ = nullptr;
    Gtk::Label* footer_ = nullptr;
    std::unique_ptr<ViewerShade> footerShade_;
    platform::MainContextScheduler scheduler_;
    // After the widgets it writes to, so it goes first.
    editor::DocumentCounts counts_{scheduler_, [this](const std::string& line) {
                                       if (footer_ != nullptr) {
                                           footer_->set_text(line);
                                       }
                                   }};
    sigc::signal<void()> readingViewChanged_;
};

} // namespace tolm::reader
