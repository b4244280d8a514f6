#pragma once

#include "Platform/MainContext.hpp"
#include "Platform/ScopedConnection.hpp"
#include "Session/UsageMonitoring.hpp"
#include "Usage/ReadingEngagementClock.hpp"

#include <sigc++/signal.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace tolm::session {
class WorkspaceSession;
}

namespace tolm::usage {

class UsageAnalytics;

// One window's usage monitor: "readingEngaged" once per usage session and
// document after 30 s of active reading, the search events of the sidebar
// filter and the find field 0.4 s after typing pauses, and the once-only
// onboarding and conflict events. Created with its session, idle until
// started; main thread only.
class UsageMonitor final : public session::UsageMonitoring {
public:
    static constexpr std::chrono::seconds kTickInterval{1};
    static constexpr std::chrono::milliseconds kSearchPause{400};

    struct Environment {
        platform::Scheduler& scheduler;
        UsageAnalytics& analytics;
        // Whether a window of the application is the active window.
        std::function<bool()> applicationIsActive;
        // The number of files the sidebar filter keeps for a query, over every tree of the window.
        std::function<std::int64_t(const std::string& query)> sidebarResultCount;
        // The matches of the find query in the source text.
        std::function<std::int64_t()> sourceFindMatchCount;
        // Sleep (false) and wake (true) of the machine or its screens, heard once started.
        sigc::signal<void(bool)>* machineAwakeChanged = nullptr;
    };

    UsageMonitor(session::WorkspaceSession& session, Environment environment);

    UsageMonitor(const UsageMonitor&) = delete;
    UsageMonitor& operator=(const UsageMonitor&) = delete;

    // Binds the monitor: the one-second tick runs from now on. Later calls do nothing.
    void start() override;
    void tick();

    // Set by the window when its reading surface shows or hides; a tick follows.
    void setSurfaceVisible(bool visible);
    // Set from the machine's sleep and wake notices; a tick follows.
    void setMachineAwake(bool awake);

    const ReadingEngagementClock& clock() const { return clock_; }
    const std::optional<std::string>& clockPath() const { return clockPath_; }

    void resetClock(const std::string& standardizedDocumentPath) override;
    void onboardingShown() override;
    void onboardingHidden() override { onboardingNoted_ = false; }
    void diskNoticeSet(const std::optional<session::DiskNotice>& notice) override;
    void sidebarQuerySet(const std::string& query) override;
    void findQuerySet(const std::string& query) override;

private:
    void scheduleTick();
    void debounce(std::int64_t& token, platform::ScheduledTask& pending, std::function<void()> action);
    void recordSidebarSearch();
    void recordDocumentSearch();
    void readingEngaged(const std::string& path);

    session::WorkspaceSession& session_;
    Environment environment_;
    bool started_ = false;
    ReadingEngagementClock clock_;
    std::optional<std::string> clockPath_;
    platform::ScheduledTask timer_;
    bool surfaceVisible_ = false;
    bool machineAwake_ = true;
    std::int64_t sidebarToken_ = 0;
    std::int64_t findToken_ = 0;
    platform::ScheduledTask sidebarPending_;
    platform::ScheduledTask findPending_;
    platform::ScopedConnection awakeChanged_;
    bool onboardingNoted_ = false;
    bool conflictNoted_ = false;
};

} // namespace tolm::usage
