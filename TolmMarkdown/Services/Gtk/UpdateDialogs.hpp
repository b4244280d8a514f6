#pragma once

#include "Platform/UpdaterUserInterface.hpp"

#include <string>

typedef struct _GtkApplication GtkApplication;
typedef struct _GtkWindow GtkWindow;

namespace tolm::services {

// The updater's own notices as message dialogs, modal to the application's
// window last used, and its release page opened in the user's browser.
class UpdateDialogs final : public platform::UpdaterUserInterface {
public:
    static constexpr const char* kViewResponse = "view";
    static constexpr const char* kSkipResponse = "skip";
    static constexpr const char* kLaterResponse = "later";

    // `runningVersion` is named in the up-to-date notice; the notices belong
    // to `application`'s windows (none: free-standing, as in tests without windows).
    UpdateDialogs(std::string runningVersion, GtkApplication* application);

    bool applicationIsActive() const override;
    void showUpdate(const platform::AvailableUpdate& update,
                    std::function<void(platform::UpdateChoice)> reply) override;
    void showUpToDate() override;
    void showCheckFailed(const std::string& message) override;
    void openReleasePage(const std::string& address) override;

private:
    GtkWindow* activeWindow() const;

    std::string runningVersion_;
    GtkApplication* application_;
};

} // namespace tolm::services
