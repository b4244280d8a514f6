#pragma once

#include "Platform/BundleInfo.hpp"
#include "Platform/DefaultsStore.hpp"
#include "Platform/DesktopAppearance.hpp"
#include "Platform/LifetimeGuard.hpp"
#include "Platform/MainContext.hpp"
#include "Platform/Observable.hpp"
#include "Services/AppDelegate.hpp"
#include "Services/AppearanceMonitor.hpp"
#include "Services/FocusedSession.hpp"
#include "Services/LaunchArguments.hpp"
#include "Services/PreferenceStore.hpp"
#include "Services/ReadingPositionStore.hpp"
#include "Services/RecentStore.hpp"
#include "Services/UpdateService.hpp"
#include "Usage/UsageAnalytics.hpp"

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tolm::services {

// What lives as long as the process and every window shares: the stores, the
// appearance monitor, update reminders and usage analytics, and the little
// state that crosses between windows (files that came before a window could
// take them, URLs waiting for a new window, whether the first window took the
// launch work, and the focused window's session, held weakly). Created once;
// main thread only.
class AppServices {
public:
    // What the process gets from outside; tests replace each piece.
    struct Environment {
        // None: the desktop portal.
        std::function<std::unique_ptr<platform::DesktopAppearance>()> desktopAppearance;
        platform::BundleInfo bundle = platform::BundleInfo::main();
        UpdateService::UpdaterFactory makeUpdater;
        // None: the analytics transport of the bundle, if it carries one.
        std::function<std::shared_ptr<usage::UsageEventSink>(const platform::BundleInfo&)> makeSink;
        usage::UsageClock clock = [] { return std::chrono::system_clock::now(); };
        // None: the services' own, on the thread's default main context. Must outlive the services.
        platform::Scheduler* scheduler = nullptr;
    };

    explicit AppServices(LaunchArguments arguments);
    AppServices(LaunchArguments arguments, Environment environment);
    ~AppServices();

    AppServices(const AppServices&) = delete;
    AppServices& operator=(const AppServices&) = delete;

    PreferenceStore& preferences() { return *preferences_; }
    ReadingPositionStore& readingPositions() { return *readingPositions_; }
    RecentStore& recents() { return *recents_; }
    AppearanceMonitor& appearanceMonitor() { return *appearanceMonitor_; }
    UpdateService& updates() { return *updates_; }
    usage::UsageAnalytics& analytics() { return *analytics_; }
    const LaunchArguments& launchArguments() const { return arguments_; }
    platform::DefaultsStore& defaults() { return *defaults_; }

    const platform::Observable<std::vector<std::filesystem::path>>& launchURLs() const { return launchURLs_; }
    const platform::Observable<std::vector<std::filesystem::path>>& additional() const { return additional_; }
    const platform::Observable<bool>& didConsumeInitial() const { return didConsumeInitial_; }
    void setDidConsumeInitial(bool value) { didConsumeInitial_.set(value); }
    // Tells observers on every set.
    const platform::Observable<std::weak_ptr<FocusedSession>>& focusedSession() const { return focusedSession_; }
    void setFocusedSession(std::weak_ptr<FocusedSession> session) { focusedSession_.assign(std::move(session)); }

    // The waiting launch files, then the delegate's pending ones; both emptied.
    std::vector<std::filesystem::path> consumeLaunchURLs();
    void enqueueAdditionalURL(std::filesystem::path url);
    std::optional<std::filesystem::path> dequeueAdditionalURL();
    // Installs the delegate's handlers and takes the files it kept.
    void attach(AppDelegate& delegate);
    // Forgets the focused session if it is this one.
    void detach(const FocusedSession* session);

    void receiveFileURLs(const std::vector<std::filesystem::path>& urls);
    // Opens app URLs naming a Markdown file in an accessible folder of the
    // focused, started session, once a worker has read their paths (links
    // followed), in the order they came; every other URL leaves no trace.
    void receiveAppURLs(const std::vector<std::string>& urls);

    // The application came to the front (its first window became active);
    // calls within one main-loop turn count once.
    void applicationDidBecomeActive();

private:
    std::shared_ptr<FocusedSession> startedFocusedSession() const;
    void readNextAppURLs();
    void openAppURLFiles(const std::vector<std::optional<std::filesystem::path>>& files);

    LaunchArguments arguments_;
    std::unique_ptr<platform::MainContextScheduler> ownScheduler_;
    platform::Scheduler& scheduler_;
    // The one store the three stores and the analytics keep their values in.
    std::unique_ptr<platform::DefaultsStore> defaults_;

    std::unique_ptr<PreferenceStore> preferences_;
    std::unique_ptr<ReadingPositionStore> readingPositions_;
    std::unique_ptr<RecentStore> recents_;
    std::unique_ptr<AppearanceMonitor> appearanceMonitor_;
    std::unique_ptr<UpdateService> updates_;
    std::unique_ptr<usage::UsageAnalytics> analytics_;

    platform::Observable<std::vector<std::filesystem::path>> launchURLs_;
    platform::Observable<std::vector<std::filesystem::path>> additional_;
    platform::Observable<bool> didConsumeInitial_{false};
    platform::Observable<std::weak_ptr<FocusedSession>> focusedSession_;

    platform::ScheduledTask activation_;
    // App URLs as they came, one delivery each, read by one worker at a time so they open in order.
    std::deque<std::vector<std::string>> waitingAppURLs_;
    platform::ScheduledTask appURLReading_;
    // The delegate's and the preference store's callbacks do nothing once the services are gone.
    platform::LifetimeGuard lifetime_;
};

} // namespace tolm::services
