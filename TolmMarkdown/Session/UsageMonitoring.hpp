#pragma once

#include "Session/DiskNotice.hpp"

#include <functional>
#include <optional>
#include <string>

namespace tolm::session {

// The window's usage monitor as the session drives it: the reading clock, and
// the events it records once or after a pause.
class UsageMonitoring {
public:
    virtual ~UsageMonitoring() = default;
    // Binds the monitor once the window's usage session has started; later calls do nothing.
    virtual void start() = 0;
    // A fresh reading clock unless it already counts for this document.
    virtual void resetClock(const std::string& standardizedDocumentPath) = 0;
    // The onboarding sheet is up while usage runs: record it once per monitor.
    virtual void onboardingShown() = 0;
    // The sheet went away, so its next showing counts again.
    virtual void onboardingHidden() = 0;
    // After every set of the disk notice: a conflict is recorded once until
    // the notice is something else.
    virtual void diskNoticeSet(const std::optional<DiskNotice>& notice) = 0;
    // After every set of the sidebar filter: the search event, once typing pauses.
    virtual void sidebarQuerySet(const std::string& query) = 0;
    // After every set of the find query: the search event, once typing pauses.
    virtual void findQuerySet(const std::string& query) = 0;
};

} // namespace tolm::session
