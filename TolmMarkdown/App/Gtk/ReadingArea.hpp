#pragma once

#include "App/ScreenActions.hpp"
#include "Reader/Gtk/ReadingWebView.hpp"
#include "Reader/ReadingViewEnvironment.hpp"

#include <gtkmm/stack.h>
#include <sigc++/connection.h>

#include <memory>
#include <vector>

namespace tolm::services {
class AppearanceMonitor;
class PreferenceStore;
} // namespace tolm::services
namespace tolm::session {
class FolderServices;
class WorkspaceSession;
} // namespace tolm::session

namespace tolm::app {

// The window's reading area: the start screen, the error screen or the
// reading page of the session's document, following the session and the
// reading preferences.
class ReadingArea : public Gtk::Stack, private reader::ReadingViewEnvironment {
public:
    ReadingArea(session::WorkspaceSession& session, session::WindowCommands& commands,
                services::PreferenceStore& preferences, services::AppearanceMonitor& monitor);
    ~ReadingArea() override;

    // The page view, once a document has been shown.
    reader::ReadingWebView* readingView() const { return view_.get(); }

private:
    // ReadingViewEnvironment
    std::optional<std::string> shownDocumentPath() const override;
    void openInBrowser(const std::string& uri) override;
    void recordCodeCopied() override;

    void refresh();
    reader::ReadingPageRequest pageRequest() const;

    session::WorkspaceSession& session_;
    services::PreferenceStore& preferences_;
    services::AppearanceMonitor& monitor_;
    ScreenActions actions_;
    std::unique_ptr<reader::ReadingWebView> view_;
    Gtk::Widget* failure_ = nullptr;
    std::vector<sigc::connection> connections_;
};

} // namespace tolm::app
