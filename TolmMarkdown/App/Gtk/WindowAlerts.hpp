#pragma once

#include "Platform/MainContext.hpp"
#include "Platform/Observable.hpp"
#include "Platform/ScopedConnection.hpp"
#include "Platform/ScopedSignalHandler.hpp"
#include "Session/SessionAlert.hpp"
#include "Session/ShownDocument.hpp"

#include <gtk/gtk.h>

#include <optional>
#include <string>
#include <vector>

namespace tolm::session {
class DocumentSaving;
class RecentItems;
} // namespace tolm::session

namespace tolm::app {

// A window's alerts: a failed command's alert with "OK", the recovery of a
// recent item that cannot be opened (locate it, cancel, remove it from the
// list), and the unsaved-changes prompt (save, don't save, cancel) while the
// session holds a pending action. One at a time, the failure first: a save
// that fails from the prompt shows why, then asks again. Only the user's
// answer clears the pending action.
class WindowAlerts {
public:
    static constexpr const char* kSaveResponse = "save";
    static constexpr const char* kDiscardResponse = "discard";
    static constexpr const char* kCancelResponse = "cancel";
    static constexpr const char* kOKResponse = "ok";
    static constexpr const char* kRecoverResponse = "recover";
    static constexpr const char* kRemoveResponse = "remove";

    using Alert = platform::Observable<std::optional<session::SessionAlert>>;

    WindowAlerts(Alert& alert, const session::ShownDocument& document, session::RecentItems& recentItems,
                 session::DocumentSaving& saving, GtkWindow* parent);
    ~WindowAlerts();

    WindowAlerts(const WindowAlerts&) = delete;
    WindowAlerts& operator=(const WindowAlerts&) = delete;

    // The alert on screen, if any.
    GtkWidget* shownDialog() const { return dialog_; }

    // "Do you want to save the changes you made to “NAME”?", with "this
    // document" when none is open.
    static std::string unsavedChangesTitle(const session::ShownDocument& document);

private:
    enum class Shown { none, alert, recovery, prompt };

    void scheduleNext();
    void showNext();
    void showAlert();
    void showRecovery();
    void showPrompt();
    void present(GtkWidget* dialog, Shown kind);
    void answered(const std::string& response);
    void closeShown();
    static void onResponse(GtkWidget* dialog, const char* response, gpointer self);

    Alert& alert_;
    const session::ShownDocument& document_;
    session::RecentItems& recentItems_;
    session::DocumentSaving& saving_;
    GtkWindow* parent_;
    GtkWidget* dialog_ = nullptr;
    Shown shown_ = Shown::none;
    // The shown dialog's "response" handler, which calls back into this object.
    platform::ScopedSignalHandler response_;
    platform::MainContextScheduler scheduler_;
    platform::ScheduledTask pendingShow_;
    std::vector<platform::ScopedConnection> connections_;
};

} // namespace tolm::app
