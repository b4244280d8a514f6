#include "Reader/Gtk/ReaderScreen.hpp"

#include "Reader/Gtk/DiffView.hpp"
#include "Reader/Gtk/DiskBanner.hpp"
#include "Reader/Gtk/FindBar.hpp"
#include "Reader/Gtk/ReaderStyles.hpp"
#include "Reader/Gtk/ReadingWebView.hpp"
#include "Reader/Gtk/ViewerShade.hpp"
#include "Reader/PageShell.hpp"
#include "Platform/BundleResources.hpp"
#include "Screens/FailedOpenRecovery.hpp"
#include "Screens/Gtk/EmptyLibraryView.hpp"
#include "Screens/Gtk/ErrorStateView.hpp"
#include "Services/AppearanceMonitor.hpp"
#include "Services/PreferenceStore.hpp"
#include "Session/DocumentCounts.hpp"
#include "Session/SessionSourceEditing.hpp"
#include "Session/WorkspaceSession.hpp"
#include "SourceEditor/Gtk/SourceEditorView.hpp"

#include <gtkmm/image.h>
#include <gtkmm/paned.h>
#include <gtkmm/spinner.h>

namespace tolm::reader {
namespace {

using Content = ReaderScreenLayout::Content;

Gtk::Label* makeLabel(const std::string& text, std::initializer_list<const char*> classes)
{
    auto* label = Gtk::make_managed<Gtk::Label>(text);
    for (const char* name : classes) {
        label->add_css_class(name);
    }
    return label;
}

screens::FailedOpen failedOpen(const session::UserFacingError& error)
{
    return {error.title, error.message, error.retryURL.has_value(), error.canLocate, error.canReauthorize,
            error.canGoBack};
}

void removeChildren(Gtk::Box& box)
{
    while (auto* child = box.get_first_child()) {
        box.remove(*child);
    }
}

} // namespace

ReaderScreen::ReaderScreen(session::WorkspaceSession& session, const services::AppearanceMonitor& appearance,
                           ReadingViewEnvironment& environment, screens::FailedOpenRecovery& recovery)
    : Gtk::Box(Gtk::Orientation::VERTICAL),
      session_(session),
      appearance_(appearance),
      environment_(environment),
      recovery_(recovery),
      sourceEditing_(std::make_unique<session::SessionSourceEditing>(session))
{
    ReaderStyles::install();
    set_name("reader-screen");
    add_css_class("reader-screen");
    set_hexpand(true);
    set_vexpand(true);

    findShade_ = std::make_unique<ViewerShade>(findSlot_);
    bannerShade_ = std::make_unique<ViewerShade>(bannerSlot_);
    bannerSlot_.set_name("reader-banner-slot");
    append(*findShade_);
    append(*bannerShade_);

    contentSlot_.set_hexpand(true);
    contentSlot_.set_vexpand(true);
    contentStack_.set_child(contentSlot_);
    contentStack_.set_vexpand(true);
    // A reload in progress: a small spinner at the top centre over the old page.
    auto* spinner = Gtk::make_managed<Gtk::Spinner>();
    spinner->set_spinning(true);
    spinner->add_css_class("reader-capsule");
    capsule_.append(*spinner);
    capsule_.set_name("reader-loading");
    capsule_.set_halign(Gtk::Align::CENTER);
    capsule_.set_valign(Gtk::Align::START);
    capsule_.set_margin_top(12);
    capsule_.set_can_target(false);
    capsule_.set_visible(false);
    contentStack_.add_overlay(capsule_);
    append(contentStack_);

    session_.focusRenderedPage = [this] {
        if (readingView_) {
            gtk_widget_grab_focus(GTK_WIDGET(readingView_->webView()));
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
    for (auto& connection : connections_) {
        connection.disconnect();
    }
    if (refreshSource_ != 0) {
        g_source_remove(refreshSource_);
    }
    g_signal_handler_disconnect(gtk_settings_get_default(), animationSettingHandler_);
    session_.focusRenderedPage = nullptr;
    clearContent();
}

void ReaderScreen::observe()
{
    auto& s = session_;
    const auto later = [this](const auto&) { scheduleRefresh(); };
    const auto watch = [&](const auto& property) { connections_.push_back(property.signalChanged().connect(later)); };
    watch(s.document);
    watch(s.phase);
    watch(s.interaction);
    watch(s.findBarVisible);
    watch(s.findQuery);
    watch(s.findIndex);
    watch(s.findToken);
    watch(s.copyPageToken);
    watch(s.diskNotice);
    watch(s.showingExternalChanges);
    watch(s.externalChangeToken);
    watch(s.showEditingPreview);
    watch(s.previewBodyHTML);
    watch(s.previewSnapshotGeneration);
    watch(s.previewHeading);
    watch(s.previewScrollToken);
    watch(s.pendingHeading);
    watch(s.pendingFraction);
    watch(s.scrollToken);
    watch(s.focusMode);
    watch(s.folders);
    const auto& preferences = s.services().preferences;
    watch(preferences.appearance());
    watch(preferences.readingFontSize());
    watch(preferences.readingWidth());
    watch(preferences.lineSpacing());
    watch(preferences.readingType());
    watch(appearance_.epoch());
    animationSettingHandler_ = g_signal_connect_swapped(
        gtk_settings_get_default(), "notify::gtk-enable-animations",
        G_CALLBACK(+[](ReaderScreen* self) { self->scheduleRefresh(); }), this);

    // A new document or generation never starts with the controls hidden.
    connections_.push_back(s.document.signalChanged().connect([this](const auto& document) {
        std::optional<std::filesystem::path> url;
        std::optional<std::int64_t> generation;
        if (document) {
            url = document->url;
            generation = document->generation;
        }
        if (url != shownURL_ || generation != shownGeneration_) {
            shownURL_ = url;
            shownGeneration_ = generation;
            closeMermaidViewerPhase();
        }
    }));
}

void ReaderScreen::scheduleRefresh()
{
    if (refreshSource_ != 0) {
        return;
    }
    // Session changes come in bursts; the screen follows once they settle,
    // before the next frame is drawn. At the default priority the first frame
    // (slow with a software renderer) cannot go first, so a new window's page
    // starts its web process while that frame is drawn, not after it.
    refreshSource_ = g_idle_add_full(
        G_PRIORITY_DEFAULT,
        +[](gpointer self) -> gboolean {
            auto* screen = static_cast<ReaderScreen*>(self);
            screen->refreshSource_ = 0;
            screen->refresh();
            return G_SOURCE_REMOVE;
        },
        this, nullptr);
}

void ReaderScreen::refreshNow()
{
    if (refreshSource_ != 0) {
        g_source_remove(refreshSource_);
        refreshSource_ = 0;
    }
    refresh();
}

void ReaderScreen::refresh()
{
    layout_ = ReaderScreenLayout::of(session_);
    refreshFindBar();
    refreshBanner();
    refreshContent();
    capsule_.set_visible(layout_.loadingCapsule);
    applyViewerPhase();
}

void ReaderScreen::refreshFindBar()
{
    if (layout_.findBar && !findBar_) {
        findBar_ = std::make_unique<FindBar>(session_);
        findSlot_.append(*findBar_);
    } else if (!layout_.findBar && findBar_) {
        findSlot_.remove(*findBar_);
        findBar_.reset();
    }
}

void ReaderScreen::refreshBanner()
{
    using Banner = ReaderScreenLayout::Banner;
    if (layout_.banner == Banner::disk) {
        const auto& notice = *session_.diskNotice.get();
        if (diskBanner_ && diskBanner_->notice() == notice) {
            diskBanner_->update();
            return;
        }
        removeChildren(bannerSlot_);
        shownBannerError_.reset();
        diskBanner_ = std::make_unique<DiskBanner>(session_, notice);
        bannerSlot_.append(*diskBanner_);
        diskBanner_->announce();
        return;
    }
    if (diskBanner_) {
        bannerSlot_.remove(*diskBanner_);
        diskBanner_.reset();
    }
    const auto& error = session_.phase.get().error;
    if (layout_.banner == Banner::error && error == shownBannerError_) {
        return;
    }
    removeChildren(bannerSlot_);
    shownBannerError_.reset();
    if (layout_.banner != Banner::error) {
        return;
    }
    shownBannerError_ = error;
    auto* banner = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 2);
    banner->set_name("reader-error-banner");
    banner->add_css_class("reader-error-banner");
    auto* title = makeLabel(error->title, {"heading", "reader-primary"});
    auto* message = makeLabel(error->message, {"caption", "reader-secondary"});
    for (auto* label : {title, message}) {
        label->set_halign(Gtk::Align::START);
        label->set_xalign(0);
        label->set_wrap(true);
        banner->append(*label);
    }
    banner->set_margin_start(16);
    banner->set_margin_end(16);
    banner->set_margin_top(8);
    banner->set_margin_bottom(8);
    auto* backing = Gtk::make_managed<Gtk::Box>();
    backing->add_css_class("reader-error-banner");
    backing->append(*banner);
    banner->set_hexpand(true);
    bannerSlot_.append(*backing);
}

void ReaderScreen::refreshContent()
{
    const bool sameError = layout_.content != Content::errorScreen || session_.phase.get().error == shownScreenError_;
    const bool sameDiff =
        layout_.content != Content::diff || session_.externalChangeToken.get() == shownDiffToken_;
    if (shownContent_ == layout_.content && sameError && sameDiff) {
        updateContent();
        return;
    }
    clearContent();
    buildContent();
}

void ReaderScreen::clearContent()
{
    if (content_ != nullptr) {
        contentSlot_.remove(*content_);
        content_ = nullptr;
    }
    footer_ = nullptr;
    footerShade_.reset();
    const bool hadReadingView = readingView_ != nullptr;
    readingView_.reset();
    previewView_.reset();
    editorView_.reset();
    shownContent_.reset();
    shownScreenError_.reset();
    shownDiffToken_ = -1;
    if (hadReadingView) {
        // The page's diagram viewer went with the page.
        mermaidViewerPhase_ = MermaidViewerPhase::closed;
        readingViewChanged_.emit();
    }
}

void ReaderScreen::buildContent()
{
    switch (layout_.content) {
    case Content::diff:
        content_ = Gtk::make_managed<DiffView>(session_);
        shownDiffToken_ = session_.externalChangeToken.get();
        break;
    case Content::editor:
        content_ = buildEditor(false);
        break;
    case Content::editorWithPreview:
        content_ = buildEditor(true);
        break;
    case Content::readingPage:
        content_ = buildReadingPage();
        break;
    case Content::emptyDocument:
        content_ = buildEmptyDocument();
        break;
    case Content::errorScreen:
        shownScreenError_ = session_.phase.get().error;
        content_ = Gtk::make_managed<screens::ErrorStateView>(failedOpen(*shownScreenError_), recovery_);
        break;
    case Content::opening:
        content_ = buildOpening();
        break;
    case Content::startScreen:
        content_ = Gtk::make_managed<screens::EmptyLibraryView>(recovery_);
        break;
    }
    content_->set_hexpand(true);
    content_->set_vexpand(true);
    contentSlot_.append(*content_);
    shownContent_ = layout_.content;
    if (readingView_) {
        readingViewChanged_.emit();
    }
}

void ReaderScreen::updateContent()
{
    switch (layout_.content) {
    case Content::readingPage:
        readingView_->update(readingRequest());
        footer_->set_text(session::wordAndCharacterCountText(session_.document.get()->source));
        footerShade_->set_visible(layout_.countFooter);
        break;
    case Content::editorWithPreview:
        previewView_->update(previewRequest());
        break;
    case Content::diff:
        static_cast<DiffView*>(content_)->update();
        break;
    case Content::emptyDocument:
        clearContent();
        buildContent();
        break;
    default:
        break;
    }
}

Gtk::Widget* ReaderScreen::buildReadingPage()
{
    auto* page = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL);
    page->set_name("reader");
    readingView_ = std::make_unique<ReadingWebView>(environment_, readingRequest());
    GtkWidget* surface = readingView_->widget();
    gtk_widget_set_vexpand(surface, true);
    gtk_widget_set_hexpand(surface, true);
    gtk_box_append(page->gobj(), surface);
    footer_ = makeLabel(session::wordAndCharacterCountText(session_.document.get()->source),
                        {"caption", "reader-secondary"});
    footer_->set_name("source-measure");
    footer_->set_margin_top(10);
    footer_->set_margin_bottom(10);
    footer_->set_hexpand(true);
    footerShade_ = std::make_unique<ViewerShade>(*footer_);
    footerShade_->set_visible(layout_.countFooter);
    page->append(*footerShade_);
    return page;
}

Gtk::Widget* ReaderScreen::buildEmptyDocument()
{
    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 8);
    box->set_name("reader");
    box->set_halign(Gtk::Align::CENTER);
    box->set_valign(Gtk::Align::CENTER);
    auto* icon = Gtk::make_managed<Gtk::Image>();
    icon->set_from_icon_name("text-x-generic-symbolic");
    icon->set_pixel_size(28);
    icon->add_css_class("reader-secondary");
    box->append(*icon);
    auto* name = makeLabel(session_.document.get()->displayName, {"title-3", "reader-primary"});
    name->set_name("reader-empty-name");
    box->append(*name);
    box->append(*makeLabel("This document is empty.", {"reader-secondary"}));
    return box;
}

Gtk::Widget* ReaderScreen::buildEditor(bool withPreview)
{
    editorView_ = std::make_unique<editor::SourceEditorView>(*sourceEditing_, session_.services().preferences,
                                                             appearance_);
    editorView_->bridge()->onFindPanel = [this](int command) {
        if (command == 1) {
            session_.showFindBar();
        } else if (command == 2 || command == 3) {
            session_.stepFindMatch(command == 2 ? 1 : -1);
        }
    };
    GtkWidget* editor = editorView_->widget();
    if (!withPreview) {
        return Glib::wrap(editor);
    }
    auto* split = Gtk::make_managed<Gtk::Paned>(Gtk::Orientation::HORIZONTAL);
    split->set_name("editing-split");
    split->set_start_child(*Glib::wrap(editor));
    previewView_ = std::make_unique<ReadingWebView>(environment_, previewRequest());
    auto* preview = Glib::wrap(previewView_->widget());
    preview->set_name("editing-preview");
    split->set_end_child(*preview);
    split->set_resize_start_child(true);
    split->set_resize_end_child(true);
    split->set_shrink_start_child(false);
    split->set_shrink_end_child(false);
    return split;
}

Gtk::Widget* ReaderScreen::buildOpening()
{
    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 8);
    box->set_name("reader-opening");
    box->set_halign(Gtk::Align::CENTER);
    box->set_valign(Gtk::Align::CENTER);
    auto* spinner = Gtk::make_managed<Gtk::Spinner>();
    spinner->set_spinning(true);
    box->append(*spinner);
    box->append(*makeLabel("Opening", {"reader-secondary"}));
    return box;
}

bool ReaderScreen::reduceMotion() const
{
    gboolean enabled = TRUE;
    g_object_get(gtk_settings_get_default(), "gtk-enable-animations", &enabled, nullptr);
    return !enabled;
}

std::string ReaderScreen::rootPath() const
{
    return session_.renderRoot(session_.document.get()->url).string();
}

ReadingPageRequest ReaderScreen::readingRequest()
{
    const auto& document = *session_.document.get();
    auto& s = session_;
    ReadingPageRequest request;
    request.snapshot =
        readingSnapshot(s.services().preferences, appearance_, reduceMotion(), document.generation, rootPath());
    request.html = pageHTML(document.rendered.bodyHTML, request.snapshot, pageLanguage(), platform::readerStylesheet());
    request.pendingHeading = s.pendingHeading.get();
    request.pendingFraction = s.pendingFraction.get();
    request.scrollToken = s.scrollToken.get();
    request.findQuery = s.findBarVisible.get() ? s.findQuery.get() : std::string();
    request.findIndex = s.findIndex.get();
    request.findToken = s.findToken.get();
    request.copyPageToken = s.copyPageToken.get();
    request.onNavigate = [&s](const std::string& uri) { s.openInternalLink(uri); };
    request.onScroll = [&s](double fraction) { s.recordScrollFraction(fraction); };
    request.onHeading = [&s](const std::string& id) { s.activeHeadingID.set(id); };
    request.onMermaidError = [] {};
    request.onMermaidViewerPhase = [this](MermaidViewerPhase phase) { setMermaidViewerPhase(phase); };
    request.onFindCount = [&s](std::int64_t count, std::int64_t token, const std::string& query) {
        s.applyRenderedFindResult(count, token, query);
    };
    return request;
}

ReadingPageRequest ReaderScreen::previewRequest()
{
    auto& s = session_;
    ReadingPageRequest request;
    request.snapshot = readingSnapshot(s.services().preferences, appearance_, reduceMotion(),
                                       s.previewSnapshotGeneration.get(), rootPath());
    request.html = pageHTML(s.previewBodyHTML.get(), request.snapshot, pageLanguage(), platform::readerStylesheet());
    request.pendingHeading = s.previewHeading.get();
    request.scrollToken = s.previewScrollToken.get();
    request.onNavigate = [&s](const std::string& uri) { s.openInternalLink(uri); };
    request.onScroll = [](double) {};
    request.onHeading = [&s](const std::string& id) { s.syncSourceToPreviewHeading(id); };
    request.onMermaidError = [] {};
    request.onMermaidViewerPhase = [](MermaidViewerPhase) {};
    request.onFindCount = [](std::int64_t, std::int64_t, const std::string&) {};
    return request;
}

void ReaderScreen::setMermaidViewerPhase(MermaidViewerPhase phase)
{
    mermaidViewerPhase_ = phase;
    applyViewerPhase();
}

void ReaderScreen::closeMermaidViewerPhase()
{
    setMermaidViewerPhase(MermaidViewerPhase::closed);
}

void ReaderScreen::applyViewerPhase()
{
    findShade_->setPhase(mermaidViewerPhase_);
    bannerShade_->setPhase(mermaidViewerPhase_);
    if (footerShade_) {
        footerShade_->setPhase(mermaidViewerPhase_);
    }
    const bool open = mermaidViewerPhase_ != MermaidViewerPhase::closed;
    capsule_.set_opacity(open ? 0 : 1);
    gtk_accessible_update_state(GTK_ACCESSIBLE(capsule_.gobj()), GTK_ACCESSIBLE_STATE_HIDDEN, open, -1);
}

} // namespace tolm::reader
