/*
 * Shows one screen of the reader at a time, as each layout reaches show(): unchanged content is
 * updated in place, and other content is hidden and built. Most screens are made afresh, but the
 * reading page and the editing split stay in slot_ while unseen. The page is kept until the start
 * screen or clear(), the split only while the content is the editor, the preview or the diff.
 * readingRequest() and previewRequest() gather session state for the two web views, and the
 * callbacks they carry bring page events back to the session.
 */
#include "Reader/Gtk/ReaderContentStack.hpp"

#include "Reader/Gtk/DiffView.hpp"
#include "Reader/Gtk/ReadingWebView.hpp"
#include "Reader/Gtk/ScrollSettling.hpp"
#include "Reader/Gtk/ViewerShade.hpp"
#include "Reader/PageShell.hpp"
#include "Screens/FailedOpenRecovery.hpp"
#include "Screens/Gtk/EmptyLibraryView.hpp"
#include "Screens/Gtk/ErrorStateView.hpp"
#include "Screens/Gtk/ScreenWidgets.hpp"
#include "Services/AppearanceMonitor.hpp"
#include "Services/PreferenceStore.hpp"
#include "Session/DocumentWatching.hpp"
#include "Session/EditingPreview.hpp"
#include "Session/FindAndReplace.hpp"
#include "Session/FolderServices.hpp"
#include "Session/InternalLinks.hpp"
#include "Session/ReadingPosition.hpp"
#include "Session/SessionSourceEditing.hpp"
#include "Session/SourceEditing.hpp"
#include "SourceEditor/Gtk/SourceEditorView.hpp"

#include <gtkmm/image.h>
#include <gtkmm/root.h>
#include <gtkmm/spinner.h>

#include <limits>

namespace tolm::reader {
namespace {

using Content = ReaderScreenLayout::Content;
using screens::ScreenWidgets;

// Filled by position, so the order must follow FailedOpen's members; a retry URL is passed on only
// as whether there is one.
screens::FailedOpen failedOpen(const session::UserFacingError& error)
{
    return {error.title,     error.message,        error.retryURL.has_value(),
            error.canLocate, error.canReauthorize, error.canGoBack};
}

// The empty document's and the first load's column, in the middle of the area.
Gtk::Box* centredColumn(const char* name)
{
    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 8);
    box->set_name(name);
    box->set_halign(Gtk::Align::CENTER);
    box->set_valign(Gtk::Align::CENTER);
    return box;
}

// Besides keeping the editor alive, these are the contents behind which hideContent() leaves the
// reading page mapped.
bool keepsEditor(Content content)
{
    return content == Content::editor || content == Content::editorWithPreview || content == Content::diff;
}

bool reduceMotion()
{
    gboolean enabled = TRUE;
    g_object_get(gtk_settings_get_default(), "gtk-enable-animations", &enabled, nullptr);
    return !enabled;
}

} // namespace

ReaderContentStack::ReaderContentStack(const ReaderParts& parts, const services::AppearanceMonitor& appearance,
                                       ReadingViewEnvironment& environment, screens::FailedOpenRecovery& recovery,
                                       std::function<void(MermaidViewerPhase)> onMermaidViewerPhase)
    : parts_(parts)
    , appearance_(appearance)
    , environment_(environment)
    , recovery_(recovery)
    , onMermaidViewerPhase_(std::move(onMermaidViewerPhase))
    , sourceEditing_(std::make_unique<session::SessionSourceEditing>(parts.document, parts.editing, parts.find,
                                                                     parts.position, parts.focusMode))
{
    // The content fills the overlay's main child, and the capsule floats above whatever is shown
    // there.
    slot_.set_hexpand(true);
    slot_.set_vexpand(true);
    set_child(slot_);
    set_vexpand(true);
    // A reload in progress: a small spinner at the top centre over the old page.
    auto* spinner = Gtk::make_managed<Gtk::Spinner>();
    spinner->set_spinning(true);
    spinner->add_css_class("reader-capsule");
    capsule_.append(*spinner);
    capsule_.set_name("reader-loading");
    capsule_.set_halign(Gtk::Align::CENTER);
    capsule_.set_valign(Gtk::Align::START);
    capsule_.set_margin_top(12);
    // Clicks and scrolling over the spinner reach the old page, which stays usable during a
    // reload.
    capsule_.set_can_target(false);
    capsule_.set_visible(false);
    add_overlay(capsule_);
}

// Takes the content apart in a fixed order while the members it uses still exist.
ReaderContentStack::~ReaderContentStack()
{
    clear();
}

// Updates in place only if the kind of content, the error and the diff's change token all match
// what was built. A diff built at token 3 is therefore built again once the token reads 4, though
// the content is still a diff.
void ReaderContentStack::show(const ReaderScreenLayout& layout)
{
    layout_ = layout;
    // The error matters only on the error screen; for other content the test passes at once.
    const bool sameError = layout_.content != Content::errorScreen || parts_.phase.get().error == shownScreenError_;
    const bool sameDiff =
        layout_.content != Content::diff || parts_.watching.externalChangeToken.get() == shownDiffToken_;
    if (shownContent_ == layout_.content && sameError && sameDiff) {
        update();
    } else {
        // Comes before the drops below, which then find content_ already cleared and no longer
        // pointing at what they remove.
        hideContent(layout_.content);
        // Nothing is open and nothing is opening: no page to come back to.
        if (layout_.content == Content::startScreen) {
            dropReadingPage();
        }
        // The editor waits behind the diff and keeps its caret and scroll
        // through it; anything else ends the editing.
        if (!keepsEditor(layout_.content)) {
            dropEditor();
        }
        build();
    }
    capsule_.set_visible(layout_.loadingCapsule);
}

// Dims the footer and hides the capsule while a diagram viewer is open. The capsule goes by
// opacity because its visibility belongs to show(), which may change it in the meantime; the
// accessible state has to be set to match.
void ReaderContentStack::setPhase(MermaidViewerPhase phase)
{
    if (footerShade_) {
        footerShade_->setPhase(phase);
    }
    const bool open = phase != MermaidViewerPhase::closed;
    capsule_.set_opacity(open ? 0 : 1);
    gtk_accessible_update_state(GTK_ACCESSIBLE(capsule_.gobj()), GTK_ACCESSIBLE_STATE_HIDDEN, open, -1);
}

// Hides first, so readingViewChanged_ is emitted while the reading view still exists.
void ReaderContentStack::clear()
{
    hideContent(std::nullopt);
    dropReadingPage();
    dropEditor();
}

// Takes the present content off the screen and forgets what was shown. The editing split is only
// hidden, the reading page is treated according to what comes next, and other widgets are removed
// from slot_ for good. Without a next content the reading page is hidden as well.
void ReaderContentStack::hideContent(std::optional<Content> next)
{
    // Both pointers are null when nothing is shown and no editor exists, so equality alone is not
    // enough.
    if (content_ == editing_ && content_ != nullptr) {
        settleScrolling(*content_);
        content_->set_visible(false);
    } else if (content_ != nullptr && content_ != readingPage_) {
        slot_.remove(*content_);
    }
    if (readingPage_ != nullptr) {
        // Behind the editor or the diff the page stays mapped, only unseen; for other screens it
        // is hidden outright, and when it comes next itself buildReadingPage() restores it.
        if (next && keepsEditor(*next)) {
            setReadingPageUnderneath(true);
        } else if (next != Content::readingPage) {
            readingPage_->set_visible(false);
        }
    }
    content_ = nullptr;
    // Asked before the record is cleared and emitted after, so that handlers do not run against
    // the state being left.
    const bool hadReadingView = readingWebView() != nullptr;
    shownContent_.reset();
    shownScreenError_.reset();
    // Stands for no diff shown.
    shownDiffToken_ = -1;
    if (hadReadingView) {
        readingViewChanged_.emit();
    }
}

// The widget leaves slot_ before the objects behind it are destroyed, and the raw pointers are
// cleared so that buildReadingPage() starts over.
void ReaderContentStack::dropReadingPage()
{
    if (readingPage_ == nullptr) {
        return;
    }
    slot_.remove(*readingPage_);
    readingPage_ = nullptr;
    footer_ = nullptr;
    footerShade_.reset();
    readingView_.reset();
}

void ReaderContentStack::dropEditor()
{
    if (editing_ == nullptr) {
        return;
    }
    settleScrolling(*editing_);
    // The watch's handler uses editing_, so it must end before the split goes.
    splitWidthKnown_.disconnect();
    slot_.remove(*editing_);
    editing_ = nullptr;
    previewView_.reset();
    editorView_.reset();
}

// Makes or brings back the widget for layout_ and records what it was built from, for show() to
// compare next time. Expects hideContent() to have run.
void ReaderContentStack::build()
{
    switch (layout_.content) {
    case Content::diff:
        content_ = Gtk::make_managed<DiffView>(parts_.document, parts_.watching, parts_.preferences);
        shownDiffToken_ = parts_.watching.externalChangeToken.get();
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
        // Kept as a copy for the next comparison. The error screen needs the phase to hold an
        // error, as it is dereferenced on the next line.
        shownScreenError_ = parts_.phase.get().error;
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
    // The reading page and the split may still be attached from an earlier showing; the rest are
    // new. All of them share one cell, so kept widgets lie in the same place as the current one.
    if (content_->get_parent() == nullptr) {
        slot_.attach(*content_, 0, 0);
    }
    shownContent_ = layout_.content;
    if (readingWebView() != nullptr) {
        readingViewChanged_.emit();
    }
}

// Refreshes content that is already built. The contents left to the default take nothing from
// here: the plain editor, the error, the opening and the start screens.
void ReaderContentStack::update()
{
    switch (layout_.content) {
    case Content::readingPage:
        updateReadingPage();
        break;
    case Content::editorWithPreview:
        // The preview exists here: a move from editor to editorWithPreview changes the content, so
        // it goes through build() first.
        previewView_->update(previewRequest());
        break;
    case Content::diff:
        static_cast<DiffView*>(content_)->update();
        break;
    case Content::emptyDocument:
        // Has no update of its own and is built again, which picks up a changed document name.
        hideContent(Content::emptyDocument);
        build();
        break;
    default:
        break;
    }
}

// Switches the page between being shown and lying unseen behind the editor or the diff. Each
// setting is undone by the opposite call, so hiding and restoring have to stay symmetrical.
void ReaderContentStack::setReadingPageUnderneath(bool underneath)
{
    // Unseen, out of reach of the pointer, the keyboard and assistive
    // technologies, but mapped.
    readingPage_->set_opacity(underneath ? 0 : 1);
    readingPage_->set_can_target(!underneath);
    readingPage_->set_can_focus(!underneath);
    // A page that keeps the keyboard out of sight would take the keys typed next.
    Gtk::Root* root = underneath ? readingPage_->get_root() : nullptr;
    Gtk::Widget* focus = root != nullptr ? root->get_focus() : nullptr;
    // Focus usually sits on a widget inside the page, so its ancestors are checked as well; focus
    // elsewhere in the window is left alone.
    if (focus != nullptr && (focus == readingPage_ || focus->is_ancestor(*readingPage_))) {
        root->unset_focus();
    }
    gtk_accessible_update_state(GTK_ACCESSIBLE(readingPage_->gobj()), GTK_ACCESSIBLE_STATE_HIDDEN, underneath, -1);
}

// Brings back a kept page by undoing both ways of hiding it, visibility and underneath, and then
// sends it the current state. Otherwise it builds the page with the word count footer below the
// web view. A document must be open in either case.
Gtk::Widget* ReaderContentStack::buildReadingPage()
{
    if (readingPage_ != nullptr) {
        readingPage_->set_visible(true);
        setReadingPageUnderneath(false);
        updateReadingPage();
        return readingPage_;
    }
    auto* page = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL);
    readingPage_ = page;
    page->set_name("reader");
    readingView_ = std::make_unique<ReadingWebView>(environment_, readingRequest());
    GtkWidget* surface = readingView_->widget();
    gtk_widget_set_vexpand(surface, true);
    gtk_widget_set_hexpand(surface, true);
    gtk_box_append(page->gobj(), surface);
    counts_.count(parts_.document.get()->source);
    footer_ = ScreenWidgets::label(counts_.line().value_or(""), "caption reader-secondary");
    footer_->set_name("source-measure");
    footer_->set_margin_top(10);
    footer_->set_margin_bottom(10);
    footer_->set_hexpand(true);
    // The shade wraps the footer so that setPhase() can dim it; layout_.countFooter governs the
    // shade, and the label inside goes with it.
    footerShade_ = std::make_unique<ViewerShade>(*footer_);
    footerShade_->set_visible(layout_.countFooter);
    page->append(*footerShade_);
    return page;
}

void ReaderContentStack::updateReadingPage()
{
    readingView_->update(readingRequest());
    counts_.count(parts_.document.get()->source);
    footerShade_->set_visible(layout_.countFooter);
}

Gtk::Widget* ReaderContentStack::buildEmptyDocument()
{
    auto* box = centredColumn("reader");
    auto* icon = Gtk::make_managed<Gtk::Image>();
    icon->set_from_icon_name("text-x-generic-symbolic");
    icon->set_pixel_size(28);
    icon->add_css_class("reader-secondary");
    box->append(*icon);
    auto* name = ScreenWidgets::label(parts_.document.get()->displayName, "title-3 reader-primary");
    name->set_name("reader-empty-name");
    box->append(*name);
    box->append(*ScreenWidgets::label("This document is empty.", "reader-secondary"));
    return box;
}

// Makes the split once and reuses it, so switching the preview on or off keeps the same editor
// with its caret and scroll. A preview is created, updated or removed according to withPreview and
// whether one exists.
Gtk::Widget* ReaderContentStack::buildEditor(bool withPreview)
{
    if (editing_ == nullptr) {
        editorView_ = std::make_unique<editor::SourceEditorView>(*sourceEditing_, parts_.preferences, appearance_);
        editorView_->keepKeyboardWithin(keyboardScope_ != nullptr ? keyboardScope_->gobj() : nullptr);
        // Command 1 opens the find bar, 2 steps forward by one match and 3 back by one; other
        // numbers are ignored.
        editorView_->bridge()->onFindPanel = [this](int command) {
            if (command == 1) {
                parts_.find.showFindBar();
            } else if (command == 2 || command == 3) {
                parts_.find.stepFindMatch(command == 2 ? 1 : -1);
            }
        };
        // Without a preview the split is the editor alone: the preview comes
        // and goes beside the same editor.
        editing_ = Gtk::make_managed<Gtk::Paned>(Gtk::Orientation::HORIZONTAL);
        editing_->set_name("editing-split");
        editing_->set_start_child(*Glib::wrap(editorView_->widget()));
        editing_->set_resize_start_child(true);
        editing_->set_resize_end_child(true);
        // Neither pane may be dragged below its minimum size.
        editing_->set_shrink_start_child(false);
        editing_->set_shrink_end_child(false);
    }
    editing_->set_visible(true);
    if (withPreview && !previewView_) {
        previewView_ = std::make_unique<ReadingWebView>(environment_, previewRequest());
        auto* preview = Glib::wrap(previewView_->widget());
        preview->set_name("editing-preview");
        editing_->set_end_child(*preview);
        // Only a newly added preview divides the width, so later updates leave the reader's
        // divider alone.
        divideEditingSplit();
    } else if (withPreview) {
        previewView_->update(previewRequest());
    } else if (previewView_) {
        // Uses the C call because it accepts null to empty the pane; the widget is detached before
        // its view is destroyed.
        gtk_paned_set_end_child(editing_->gobj(), nullptr);
        previewView_.reset();
    }
    return editing_;
}

// Left to itself the split gives the editor its whole natural width and the
// preview what is left, which is nothing: the two share the width until the
// reader moves the divider.
void ReaderContentStack::divideEditingSplit()
{
    const auto divide = [this] {
        // Not laid out with both panes yet, the split knows no limit.
        const int limit = editing_->property_max_position().get_value();
        // The largest int means that the limit is not set yet, so the split's own width stands in.
        // A limit of 901 puts the divider at 450; a width of 0 means there is no layout yet, and
        // the attempt reports failure.
        const int room = limit < std::numeric_limits<int>::max() ? limit : editing_->get_width();
        if (room <= 0) {
            return false;
        }
        editing_->set_position(room / 2);
        return true;
    };
    // Drops a watch left from an earlier preview, so that only one can place the divider.
    splitWidthKnown_.disconnect();
    if (!divide()) {
        // Tries again as the limit changes and stops at the first success, so later changes do not
        // move the divider.
        splitWidthKnown_ = editing_->property_max_position().signal_changed().connect([this, divide] {
            if (divide()) {
                splitWidthKnown_.disconnect();
            }
        });
    }
}

Gtk::Widget* ReaderContentStack::buildOpening()
{
    auto* box = centredColumn("reader-opening");
    auto* spinner = Gtk::make_managed<Gtk::Spinner>();
    spinner->set_spinning(true);
    box->append(*spinner);
    box->append(*ScreenWidgets::label("Opening", "reader-secondary"));
    return box;
}

// Needs an open document, as do both requests that call it.
std::string ReaderContentStack::rootPath() const
{
    return parts_.folders.renderRoot(parts_.document.get()->url).string();
}

// Collects everything the reading page depends on, anew for each build and update. The callbacks
// hold references to session parts, which must therefore outlive the reading view.
ReadingPageRequest ReaderContentStack::readingRequest()
{
    const auto& document = *parts_.document.get();
    auto& s = parts_;
    ReadingPageRequest request;
    request.snapshot = readingSnapshot(s.preferences, appearance_, reduceMotion(), document.generation, rootPath());
    request.bodyHTML = document.rendered.bodyHTML;
    request.pendingHeading = s.position.pendingHeading.get();
    request.pendingFraction = s.position.pendingFraction.get();
    request.scrollToken = s.position.scrollToken.get();
    session::FindAndReplace& find = s.find;
    // The session may keep its query while the bar is hidden; an empty one is sent then, so the
    // page is not searched.
    request.findQuery = find.findBarVisible.get() ? find.findQuery.get() : std::string();
    request.findIndex = find.findIndex.get();
    request.findToken = find.findToken.get();
    request.copyPageToken = s.editing.copyPageToken.get();
    request.onNavigate = [&links = s.links](const std::string& uri) { links.openInternalLink(uri); };
    request.onScroll = [&links = s.links](double fraction) { links.recordScrollFraction(fraction); };
    request.onHeading = [&position = s.position](const std::string& id) { position.activeHeadingID.set(id); };
    request.onMermaidError = [] {};
    request.onMermaidViewerPhase = [this](MermaidViewerPhase phase) { onMermaidViewerPhase_(phase); };
    // The token and the query come back with the count, which lets the session match a result to
    // the search it answers.
    request.onFindCount = [&find](std::int64_t count, std::int64_t token, const std::string& query) {
        find.applyRenderedFindResult(count, token, query);
    };
    return request;
}

// The preview's request takes its HTML, generation, heading and scroll token from the editing
// preview instead of the document, and sets no find, fraction or copy fields.
ReadingPageRequest ReaderContentStack::previewRequest()
{
    auto& s = parts_;
    ReadingPageRequest request;
    request.snapshot = readingSnapshot(s.preferences, appearance_, reduceMotion(),
                                       s.preview.previewSnapshotGeneration.get(), rootPath());
    request.bodyHTML = s.preview.previewBodyHTML.get();
    request.pendingHeading = s.preview.previewHeading.get();
    request.scrollToken = s.preview.previewScrollToken.get();
    request.onNavigate = [&links = s.links](const std::string& uri) { links.openInternalLink(uri); };
    // Scrolling in the preview is not recorded as the reading position.
    request.onScroll = [](double) {};
    // A heading reached in the preview moves the source to match, where the reading page would set
    // the active heading.
    request.onHeading = [&editing = s.editing](const std::string& id) { editing.syncSourceToPreviewHeading(id); };
    request.onMermaidError = [] {};
    request.onMermaidViewerPhase = [](MermaidViewerPhase) {};
    request.onFindCount = [](std::int64_t, std::int64_t, const std::string&) {};
    return request;
}

} // namespace tolm::reader
