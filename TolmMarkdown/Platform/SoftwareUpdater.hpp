#pragma once

#include "Platform/AvailableUpdate.hpp"
#include "Platform/GObjectPtr.hpp"
#include "Platform/LifetimeGuard.hpp"
#include "Platform/Logger.hpp"
#include "Platform/MainContext.hpp"
#include "Platform/UpdaterDelegate.hpp"
#include "Platform/UpdaterUserInterface.hpp"

#include <tl/expected.hpp>

#include <chrono>
#include <optional>
#include <set>
#include <string>

typedef struct _GTlsDatabase GTlsDatabase;
typedef struct _SoupSession SoupSession;

namespace tolm::platform {

struct UpdaterConfiguration {
    std::string feedURL;      // https only
    std::string publicKey;    // Base64 Ed25519 public key
    std::string runningBuild;
    // Trusted certificates; none means the system's trust store. Tests
    // trust their loopback server's certificate this way. Not owned: the
    // updater's HTTP session takes a reference of its own.
    GTlsDatabase* tlsDatabase = nullptr;
    std::chrono::seconds firstCheckDelay{60};
    std::chrono::seconds checkInterval{std::chrono::hours(24)};
};

// A small updater that only tells: it fetches the signed feed over HTTPS
// (server certificates checked, no redirects followed), checks its Ed25519
// signature, and offers a later build through the program's reminder or its
// own notice. It never downloads or runs code; installing means opening the
// release page. One update session at a time: a session runs from a check
// until the user answers the notice, or until a check finds nothing.
// Main thread only.
class SoftwareUpdater {
public:
    SoftwareUpdater(UpdaterConfiguration configuration, UpdaterDelegate& delegate, UpdaterUserInterface& ui);
    ~SoftwareUpdater();

    SoftwareUpdater(const SoftwareUpdater&) = delete;
    SoftwareUpdater& operator=(const SoftwareUpdater&) = delete;

    // Checks once a while after now, then at every interval.
    void startAutomaticChecks();
    // A check the user asked for: its outcome is always shown, a failure too.
    // An update already waiting for the user's attention is shown at once.
    void checkForUpdates();
    // A scheduled check: quiet unless it finds an update.
    void checkInBackground();

    bool sessionInProgress() const { return phase_ != Phase::idle; }

private:
    enum class Phase { idle, checking, waitingForAttention, showing };
    struct Request;

    void fetch(bool userInitiated);
    void finishFetch(tl::expected<std::string, std::string> body);
    void show(const AvailableUpdate& update);
    void finishSession();
    void scheduleCheck(std::chrono::seconds delay);

    UpdaterConfiguration configuration_;
    UpdaterDelegate& delegate_;
    UpdaterUserInterface& ui_;
    Logger logger_{"updates"};
    GObjectPtr<SoupSession> session_;
    MainContextScheduler scheduler_;
    ScheduledTask timer_;

    Phase phase_ = Phase::idle;
    bool userInitiated_ = false;
    std::optional<AvailableUpdate> update_;
    // Builds the user chose to skip, for this run.
    std::set<std::string> skippedBuilds_;
    Request* request_ = nullptr;
    // The notice may outlive the updater: its answer then does nothing.
    LifetimeGuard lifetime_;
};

} // namespace tolm::platform
