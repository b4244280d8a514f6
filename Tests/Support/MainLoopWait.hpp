#pragma once

#include "Platform/MainContext.hpp"

#include <glib.h>

#include <chrono>
#include <functional>

namespace tolm::test {

// How soon a wait looks at its condition again when no event comes: a
// condition that no event of the loop announces (a flag another thread set,
// a file it wrote) is still seen promptly.
inline constexpr std::chrono::milliseconds kWaitPollInterval{10};

// Runs the default main context until `condition` holds; false at the
// deadline, which only guards against a hang. Blocks between events rather
// than polling, so a wait leaves the processor to the work it waits for.
inline bool spinUntil(const std::function<bool()>& condition,
                      std::chrono::milliseconds deadline = std::chrono::seconds(10))
{
    platform::MainContextScheduler scheduler(g_main_context_default());
    const auto end = std::chrono::steady_clock::now() + deadline;
    platform::ScheduledTask wake;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        if (!wake) {
            wake = scheduler.postAfter(kWaitPollInterval, [] {});
        }
        g_main_context_iteration(nullptr, TRUE);
    }
    return true;
}

} // namespace tolm::test
