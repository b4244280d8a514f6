#pragma once

#include "Platform/DefaultsStore.hpp"
#include "Platform/InternetDateTime.hpp"
#include "Platform/MainContext.hpp"
#include "Usage/UsageEnvironment.hpp"
#include "Usage/UsageEventSchema.hpp"
#include "Usage/UsageEventSink.hpp"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace tolm::usage {

using UsageClock = std::function<platform::SystemTime()>;

// The defaults keys the recorder keeps its state under.
struct UsageDefaultsKeys {
    std::string installation = "usage.installationID";
    std::string firstSeen = "usage.firstSeenAppVersion";
    std::string lastObserved = "usage.lastObservedAppVersion";
};

// The process-wide recorder of usage events. Every event gets the common
// envelope, passes the schema and goes to the sink; a usage session lasts
// while the application keeps coming back within half an hour, and some
// events are reported once per session. Created disabled; main thread only.
class UsageAnalytics : public UsageEventSchema {
public:
    static constexpr std::chrono::seconds kSessionTimeout{1800};
    static constexpr std::chrono::milliseconds kAppearanceDelay{800};

    // `scheduler` must outlive the recorder.
    UsageAnalytics(platform::DefaultsStore& defaults, UsageEnvironment environment, UsageClock now,
                   std::shared_ptr<UsageEventSink> sink, platform::Scheduler& scheduler, UsageDefaultsKeys keys = {});

    UsageAnalytics(const UsageAnalytics&) = delete;
    UsageAnalytics& operator=(const UsageAnalytics&) = delete;

    bool isEnabled() const { return isEnabled_; }
    void setEnabled(bool enabled) { isEnabled_ = enabled; }

    const UsageEnvironment& environment() const { return environment_; }
    UsageEventSink* sink() const { return sink_.get(); }
    const std::optional<std::string>& sessionID() const { return sessionID_; }
    // Once-per-session keys of "readingEngaged", kept by the usage monitor.
    std::set<std::string>& engagedKeys() { return engagedKeys_; }

    // The stored installation identifier; a new one is stored when there is
    // none or it is not a UUID.
    std::string installationID();

    void appLaunched();
    // `mayStartFirst` lets this call begin the first session of the process.
    void sessionStarted(std::string_view workspaceMode, bool mayStartFirst);
    void operationFailed(std::string_view operation, std::string_view errorCode, bool recoverable);
    void featureUsed(std::string_view feature, std::string_view action, std::string_view source,
                     const UsageProperties& extras = {});
    void workspaceOpened(std::string_view source, std::int64_t folderCount, std::int64_t markdownCount);
    // The query itself is never sent, only its length bucket.
    void searchUsed(std::string_view scope, std::string_view mode, std::string_view query, std::int64_t resultCount);
    // Reported once a burst of changes has settled for 0.8 s, and only when
    // the reported bucket changed.
    void readingAppearanceChanged(std::string_view key, std::string_view value);

    void track(std::string_view name, const UsageProperties& properties);

private:
    UsageProperties envelope(platform::SystemTime time);
    void recordFirstSeenVersion();
    void flushReadingAppearance();
    std::optional<std::string> storedText(const std::string& key) const;

    platform::DefaultsStore& defaults_;
    UsageEnvironment environment_;
    UsageClock now_;
    std::shared_ptr<UsageEventSink> sink_;
    UsageDefaultsKeys keys_;
    platform::Scheduler& scheduler_;

    bool isEnabled_ = false;
    bool didEmitLaunch_ = false;
    std::optional<std::string> sessionID_;
    std::optional<platform::SystemTime> lastForeground_;
    std::set<std::string> searchKeys_;
    std::set<std::string> failureKeys_;
    std::set<std::string> engagedKeys_;
    std::map<std::string, std::string, std::less<>> pendingAppearance_;
    std::map<std::string, std::string, std::less<>> emittedAppearance_;
    // Each change replaces the pending flush, so a burst is reported once it settles.
    platform::ScheduledTask appearanceFlush_;
};

} // namespace tolm::usage
