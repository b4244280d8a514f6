#pragma once

#include "Platform/GObjectPtr.hpp"

#include <sigc++/signal.h>

typedef struct _GDBusConnection GDBusConnection;

namespace tolm::platform {

// Tells when the machine or its screens go to sleep and wake: logind's
// PrepareForSleep on the system bus, and the screen saver's ActiveChanged
// (freedesktop and GNOME names) on the session bus. Either bus may be
// missing; then its half stays silent. Main thread only.
class SleepWatcher {
public:
    // The user's system and session buses.
    SleepWatcher();
    // Given buses (either may be null), for tests.
    SleepWatcher(GDBusConnection* systemBus, GDBusConnection* sessionBus);
    ~SleepWatcher();

    SleepWatcher(const SleepWatcher&) = delete;
    SleepWatcher& operator=(const SleepWatcher&) = delete;

    // true: woke (machine or screens); false: going to sleep.
    sigc::signal<void(bool awake)>& signalAwakeChanged() { return awakeChanged_; }

private:
    void subscribe(GDBusConnection* bus, const char* interface, const char* member);

    struct Subscription {
        GObjectPtr<GDBusConnection> bus;
        unsigned id = 0;
    };
    Subscription subscriptions_[3]{};
    int count_ = 0;
    sigc::signal<void(bool)> awakeChanged_;
};

} // namespace tolm::platform
