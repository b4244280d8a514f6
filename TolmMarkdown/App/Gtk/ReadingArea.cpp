/*
 * Chooses which of three stack pages is visible and feeds the page view. Changes of the followed
 * session and preference properties and of the appearance monitor all end in refresh(), which
 * reads the current state afresh instead of taking the new value from the signal. While a document
 * is present, pageRequest() gathers what the page view needs; scroll, heading, link and find
 * results come back to the session through the callbacks in that request.
 */
#include "App/Gtk/ReadingArea.hpp"

#include "Reader/PageShell.hpp"
#include "Platform/BundleResources.hpp"
#include "Screens/Gtk/EmptyLibraryView.hpp"
#include "Screens/Gtk/ErrorStateView.hpp"
#include "Services/AppearanceMonitor.hpp"
#include "Services/PreferenceStore.hpp"
#include "Session/FolderServices.hpp"
#include "Session/UsageRecorder.hpp"
#include "Session/WorkspaceSession.hpp"

#include <gio/gio.h>
#include <gtkmm/settings.h>

namespace tolm::app {
namespace {

bool animationsOff()
{
    const auto settings = Gtk::Settings::get_default();
    return settings && !settings->property_gtk_enable_animations().get_value();
}

} // namespace

ReadingArea::ReadingArea(session::WorkspaceSession& session, session::WindowCommands& commands,
                         services::PreferenceStore& preferences, services::AppearanceMonitor& monitor)
    : session_(session), preferences_(preferences), monitor_(monitor), actions_(commands)
{
    set_name("reader");
    set_hexpand(true);
    set_vexpand(true);
    add(*Gtk::make_managed<screens::EmptyLibraryView>(actions_), "empty");

    // pendingHeading, pendingFraction, findQuery, findIndex and findBarVisible are read by
    // pageRequest() but not followed here, so they have to be set before the token that announces
    // them changes.
    const auto follow = [this](auto& property) {
        connections_.push_back(property.signalChanged().connect([this](const auto&) { refresh(); }));
    };
    follow(session_.phase);
    follow(session_.document);
    follow(session_.scrollToken);
    follow(session_.findToken);
    follow(session_.copyPageToken);
    follow(preferences_.appearance());
    follow(preferences_.readingFontSize());
    follow(preferences_.readingWidth());
    follow(preferences_.lineSpacing());
    follow(preferences_.readingType());
    connections_.push_back(monitor_.epoch().signalChanged().connect([this](const auto&) { refresh(); }));
    refresh();
}

ReadingArea::~ReadingArea()
{
    // A sigc connection does not end with the object its handler captured, so signals of the
    // session, preferences and monitor would otherwise still call refresh() on a destroyed widget.
    for (auto& connection : connections_) {
        connection.disconnect();
    }
}

std::optional<std::string> ReadingArea::shownDocumentPath() const
{
    const auto& document = session_.document.get();
    return document ? std::optional(document->url.string()) : std::nullopt;
}

void ReadingArea::openInBrowser(const std::string& uri)
{
    g_app_info_launch_default_for_uri_async(uri.c_str(), nullptr, nullptr, nullptr, nullptr);
}

void ReadingArea::recordCodeCopied()
{
    session_.services().usage.featureUsed("copy", "code", "reader", {});
}

// Needs an open document: the session's document is dereferenced unchecked, and refresh() calls
// this only after testing it.
reader::ReadingPageRequest ReadingArea::pageRequest() const
{
    const auto& document = *session_.document.get();
    reader::ReadingPageRequest request;
    request.snapshot = reader::readingSnapshot(
        preferences_, monitor_, animationsOff(), document.generation,
        reader::imageRootPath(document.url, session_.folderServices().listedFolderContaining(document.url)));
    request.html = reader::pageHTML(document.rendered.bodyHTML, request.snapshot, reader::pageLanguage(),
                                    platform::readerStylesheet());
    request.pendingHeading = session_.pendingHeading.get();
    request.pendingFraction = session_.pendingFraction.get();
    request.scrollToken = session_.scrollToken.get();
    // With the find bar hidden the query goes out empty, whatever findQuery still holds.
    request.findQuery = session_.findBarVisible.get() ? session_.findQuery.get() : std::string();
    request.findIndex = session_.findIndex.get();
    request.findToken = session_.findToken.get();
    request.copyPageToken = session_.copyPageToken.get();
    // The callbacks capture the session and not this widget, so the session has to outlive the
    // page view.
    session::WorkspaceSession& session = session_;
    request.onNavigate = [&session](const std::string& uri) { session.openInternalLink(uri); };
    request.onScroll = [&session](double fraction) { session.recordScrollFraction(fraction); };
    request.onHeading = [&session](const std::string& id) { session.activeHeadingID.set(id); };
    request.onFindCount = [&session](std::int64_t count, std::int64_t token, const std::string& query) {
        session.applyRenderedFindResult(count, token, query);
    };
    return request;
}

void ReadingArea::refresh()
{
    const auto& phase = session_.phase.get();
    // An open document wins over a failed phase, so a failure while one is open leaves the page
    // visible. Without a document, a phase that is not failed shows the start screen.
    if (!session_.document.get()) {
        if (phase.isFailed() && phase.error) {
            // Each refresh in this state builds a new error view, and names in a stack have to be
            // unique, so the old one is removed before "failed" is added again.
            if (failure_ != nullptr) {
                remove(*failure_);
            }
            const auto& error = *phase.error;
            failure_ = Gtk::make_managed<screens::ErrorStateView>(
                screens::FailedOpen{error.title, error.message, error.retryURL.has_value(), error.canLocate,
                                    error.canReauthorize, error.canGoBack},
                actions_);
            add(*failure_, "failed");
            set_visible_child(*failure_);
        } else {
            set_visible_child("empty");
        }
        return;
    }
    if (!view_) {
        // Made with its first page, so its first load is that page's.
        reader::ReadingViewEnvironment& environment = *this;
        view_ = std::make_unique<reader::ReadingWebView>(environment, pageRequest());
        add(*Glib::wrap(view_->widget()), "page");
    } else {
        // The view is kept even when the document goes away, so the next document reuses the same
        // web view.
        view_->update(pageRequest());
    }
    set_visible_child("page");
}

} // namespace tolm::app
