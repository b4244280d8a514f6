#pragma once

#include "Platform/BundleInfo.hpp"
#include "Platform/Observable.hpp"
#include "Platform/SoftwareUpdater.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace tolm::services {

// Software-update reminders. At launch it decides whether this build is set
// up for updates (an https feed and a real public key) and only then starts
// the updater. A scheduled update found while the program is not in front
// becomes a quiet in-window reminder, which the user opens or dismisses for
// the rest of the run. One per process; main thread only.
class UpdateService final : public platform::UpdaterDelegate {
public:
    // Makes the updater once the build is found configured; the application
    // passes one that shows the updater's notices in its windows.
    using UpdaterFactory = std::function<std::unique_ptr<platform::SoftwareUpdater>(
        const platform::UpdaterConfiguration&, platform::UpdaterDelegate&)>;

    static const std::string& notConfiguredStatus();
    static const std::string& configuredStatus();
    static const std::string& notConfiguredInstruction();
    static std::string reminderTitle(const std::string& displayVersion);

    explicit UpdateService(UpdaterFactory makeUpdater = {});

    UpdateService(const UpdateService&) = delete;
    UpdateService& operator=(const UpdateService&) = delete;

    platform::SoftwareUpdater* controller() const { return controller_.get(); }
    const std::set<std::string>& dismissedVersionsThisSession() const { return dismissedVersionsThisSession_; }
    bool preserveReminderUntilUpdateSessionEnds() const { return preserveReminderUntilUpdateSessionEnds_; }
    const platform::Observable<std::string>& status() const { return status_; }
    // The reminder's whole title, "Tolm Markdown 2.4 is ready"; set exactly while one is due.
    const platform::Observable<std::optional<std::string>>& reminderVersion() const { return reminderVersion_; }
    const platform::Observable<std::optional<std::string>>& reminderBuild() const { return reminderBuild_; }

    // A feed address that is not "https://..." or a key shorter than 32
    // characters, or "placeholder" in either, leaves the build unconfigured.
    void configure(const platform::BundleInfo& bundle);
    // Starts a check the user asked for; without an updater, the text to show instead.
    std::optional<std::string> checkForUpdates();
    void dismissReminder();

    bool supportsGentleScheduledUpdateReminders() const override { return true; }
    bool shouldHandleShowingScheduledUpdate(const platform::AvailableUpdate& update, bool immediateFocus) override;
    void willHandleShowingUpdate(bool handleShowingUpdate, const platform::AvailableUpdate& update,
                                 const platform::UpdateState& state) override;
    void didReceiveUserAttention(const platform::AvailableUpdate& update) override;
    void didMakeChoice(platform::UpdateChoice choice, const platform::AvailableUpdate& update) override;
    void willFinishUpdateSession() override;
    bool mayPerformUpdateCheck() override { return true; }

private:
    void showReminder(const platform::AvailableUpdate& update);
    void clearReminder();

    UpdaterFactory makeUpdater_;
    std::unique_ptr<platform::SoftwareUpdater> controller_;
    std::set<std::string> dismissedVersionsThisSession_;
    bool preserveReminderUntilUpdateSessionEnds_ = false;
    platform::Observable<std::string> status_;
    platform::Observable<std::optional<std::string>> reminderVersion_;
    platform::Observable<std::optional<std::string>> reminderBuild_;
};

} // namespace tolm::services
