#include "Reader/Gtk/ReaderScreen.hpp"

#include "Reader/Gtk/ReaderStyles.hpp"
#include "Reader/Gtk/ReadingWebView.hpp"
#include "Services/AppearanceMonitor.hpp"
#include "Services/PreferenceStore.hpp"
#include "Session/DocumentWatching.hpp"
#include "Session/EditingPreview.hpp"
#include "Session/FindAndReplace.hpp"
#include "Session/FolderListing.hpp"
#include "Session/ReadingPosition.hpp"
#include "Session/SourceEditing.hpp"
#include "Session/WorkspaceSession.hpp"

#include <gtkmm/settings.h>

namespace tolm::reader {

ReaderScreen::ReaderScreen(session::WorkspaceSession& session, const services::AppearanceMonitor& appearance,
                           ReadingViewEnvironment& environment, screens::FailedOpenRecovery& recovery)
    : Gtk::Box(Gtk::Orientation::VERTICAL)
    , session_(session)
    , appearance_(appearance)
    , findSlot_(session.findAndReplace(), session.sourceEditing(), session.document)
    , bannerSlot_(session.phase, session.documentWatching(), session.services().usage)
    , content_(session, appearance, environment, recovery,
               [this](MermaidViewerPhase phase) { setMermaidViewerPhase(phase); })
{
    ReaderStyles::install();
    set_name("reader-screen");
    add_css_class("reader-screen");
    set_hexpand(true);
    set_vexpand(true);
    append(findSlot_.widget());
    append(bannerSlot_.widget());
    append(content_);

    session_.focusRenderedPage = [this] {
        if (auto* view = content_.readingWebView()) {
            gtk_widget_grab_focus(GTK_WIDGET(view->webView()));
        }
    };
    if (const auto& document = session_.document.get()) {
        shownURL_ = document->url;
        shownGeneration_ = document->generation;
    }
    observe();
    refresh();
}

ReaderScreen::~ReaderScreen()
{
    session_.focusRenderedPage = nullptr;
}

void ReaderScreen::observe()
{
    auto& s = session_;
    const auto later = [this](const auto&) { scheduleRefresh(); };
    const auto watch = [&](const auto& property) {
        connections_.emplace_back(property.signalChanged().connect(later));
    };
    watch(s.document);
    watch(s.phase);
    watch(s.sourceEditing().interaction);
    const session::FindAndReplace& find = s.findAndReplace();
    watch(find.findBarVisible);
    watch(find.findQuery);
    watch(find.findIndex);
    watch(find.findToken);
    watch(s.sourceEditing().copyPageToken);
    watch(s.documentWatching().diskNotice);
    watch(s.documentWatching().showingExternalChanges);
    watch(s.documentWatching().externalChangeToken);
    watch(s.editingPreview().showEditingPreview);
    watch(s.editingPreview().previewBodyHTML);
    watch(s.editingPreview().previewSnapshotGeneration);
    watch(s.editingPreview().previewHeading);
    watch(s.editingPreview().previewScrollToken);
    watch(s.readingPosition().pendingHeading);
    watch(s.readingPosition().pendingFraction);
    watch(s.readingPosition().scrollToken);
    watch(s.focusMode);
    watch(s.folderListing().folders);
    const auto& preferences = s.services().preferences;
    watch(preferences.appearance());
    watch(preferences.readingFontSize());
    watch(preferences.readingWidth());
    watch(preferences.lineSpacing());
    watch(preferences.readingType());
    watch(appearance_.epoch());
    connections_.emplace_back(Gtk::Settings::get_default()->property_gtk_enable_animations().signal_changed().connect(
        [this] { scheduleRefresh(); }));

    // A new document or generation never starts with the controls hidden.
    connections_.emplace_back(s.document.signalChanged().connect([this](const auto& document) {
        std::optional<std::filesystem::path> url;
        std::optional<std::int64_t> generation;
        if (document) {
            url = document->url;
            generation = document->generation;
        }
        if (url != shownURL_ || generation != shownGeneration_) {
            shownURL_ = url;
            shownGeneration_ = generation;
            setMermaidViewerPhase(MermaidViewerPhase::closed);
        }
    }));
    connections_.emplace_back(content_.signalReadingViewChanged().connect([this] {
        if (content_.readingWebView() == nullptr) {
            // The page's diagram viewer went with the page.
            mermaidViewerPhase_ = MermaidViewerPhase::closed;
        }
        readingViewChanged_.emit();
    }));
}

void ReaderScreen::scheduleRefresh()
{
    if (refresh_) {
        return;
    }
    // Session changes come in bursts; the screen follows once they settle,
    // before the next frame is drawn.
    refresh_ = scheduler_.post([this] { refresh(); });
}

void ReaderScreen::refreshNow()
{
    refresh_.cancel();
    refresh();
}

void ReaderScreen::refresh()
{
    layout_ = ReaderScreenLayout::of(session_);
    findSlot_.update(layout_.findBar);
    bannerSlot_.update(layout_.banner);
    content_.show(layout_);
    applyViewerPhase();
}

void ReaderScreen::setMermaidViewerPhase(MermaidViewerPhase phase)
{
    mermaidViewerPhase_ = phase;
    applyViewerPhase();
}

void ReaderScreen::applyViewerPhase()
{
    findSlot_.setPhase(mermaidViewerPhase_);
    bannerSlot_.setPhase(mermaidViewerPhase_);
    content_.setPhase(mermaidViewerPhase_);
}

} // namespace tolm::reader
