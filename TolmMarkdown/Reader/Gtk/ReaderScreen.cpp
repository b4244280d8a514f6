/*
 * Keeps the reading area in step with the session. Watched properties feed scheduleRefresh(),
 * which queues a single refresh(); that computes one ReaderScreenLayout from the parts and hands
 * its pieces to the find bar, the banner and the content. The diagram viewer's phase takes a
 * shorter path: a report from the content is applied to all three at once, and each refresh
 * applies it again. The constructor subscribes before its first refresh, so a change made during
 * that refresh is not lost.
 */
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

#include <gtkmm/settings.h>

namespace tolm::reader {

ReaderScreen::ReaderScreen(ReaderParts parts, const services::AppearanceMonitor& appearance,
                           ReadingViewEnvironment& environment, screens::FailedOpenRecovery& recovery)
    : Gtk::Box(Gtk::Orientation::VERTICAL)
    , parts_(parts)
    , appearance_(appearance)
    , findSlot_(parts.find, parts.editing, parts.document)
    , bannerSlot_(parts.phase, parts.watching, parts.usage)
    , content_(parts, appearance, environment, recovery,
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
    content_.keepKeyboardWithin(*this);

    // Looks the view up at each call rather than holding it, since the page's web view can be
    // dropped and remade; with another content shown the call does nothing.
    parts_.find.focusRenderedPage = [this] {
        if (auto* view = content_.readingWebView()) {
            gtk_widget_grab_focus(GTK_WIDGET(view->webView()));
        }
    };
    // Recorded before observe(), so the first change signal for this same document does not count
    // as a new one.
    if (const auto& document = parts_.document.get()) {
        shownURL_ = document->url;
        shownGeneration_ = document->generation;
    }
    observe();
    refresh();
}

ReaderScreen::~ReaderScreen()
{
    // The find outlives the screen, and the stored function captures `this`.
    parts_.find.focusRenderedPage = nullptr;
}

void ReaderScreen::observe()
{
    // The new value is ignored: refresh() reads the current state from the parts, so a signal only
    // has to say that something changed.
    const auto later = [this](const auto&) { scheduleRefresh(); };
    const auto watch = [&](const auto& property) {
        connections_.emplace_back(property.signalChanged().connect(later));
    };
    const auto& p = parts_;
    watch(p.document);
    watch(p.phase);
    watch(p.editing.interaction);
    watch(p.find.findBarVisible);
    watch(p.find.findQuery);
    watch(p.find.findIndex);
    watch(p.find.findToken);
    watch(p.editing.copyPageToken);
    watch(p.watching.diskNotice);
    watch(p.watching.showingExternalChanges);
    watch(p.watching.externalChangeToken);
    watch(p.preview.showEditingPreview);
    watch(p.preview.previewBodyHTML);
    watch(p.preview.previewSnapshotGeneration);
    watch(p.preview.previewHeading);
    watch(p.preview.previewScrollToken);
    watch(p.position.pendingHeading);
    watch(p.position.pendingFraction);
    watch(p.position.scrollToken);
    watch(p.focusMode);
    watch(p.listing.folders);
    watch(p.preferences.appearance());
    watch(p.preferences.readingFontSize());
    watch(p.preferences.readingWidth());
    watch(p.preferences.lineSpacing());
    watch(p.preferences.readingType());
    watch(appearance_.epoch());
    connections_.emplace_back(Gtk::Settings::get_default()->property_gtk_enable_animations().signal_changed().connect(
        [this] { scheduleRefresh(); }));

    // A new document or generation never starts with the controls hidden.
    connections_.emplace_back(p.document.signalChanged().connect([this](const auto& document) {
        std::optional<std::filesystem::path> url;
        std::optional<std::int64_t> generation;
        if (document) {
            url = document->url;
            generation = document->generation;
        }
        // Two empty optionals compare equal, so going from no document to no document changes
        // nothing; the same URL going from generation 3 to 4 closes the viewer at once, ahead of
        // the queued refresh.
        if (url != shownURL_ || generation != shownGeneration_) {
            shownURL_ = url;
            shownGeneration_ = generation;
            setMermaidViewerPhase(MermaidViewerPhase::closed);
        }
    }));
    connections_.emplace_back(content_.signalReadingViewChanged().connect([this] {
        // Only the field is set here: when the page is dropped inside content_.show(), refresh()
        // passes the phase on right afterwards.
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
    // A refresh still queued would only repeat this work.
    refresh_.cancel();
    refresh();
}

void ReaderScreen::refresh()
{
    layout_ = ReaderScreenLayout::of(parts_);
    findSlot_.update(layout_.findBar);
    bannerSlot_.update(layout_.banner);
    content_.show(layout_);
    // Last, since show() can drop the page and thereby reset the phase.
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
