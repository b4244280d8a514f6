/*
 * Logs each monitoring call as its method name, followed by the argument where there is one, so a
 * test can compare the whole sequence in order. No clock or timer runs here.
 */
#pragma once

#include "Session/UsageMonitoring.hpp"

#include <string>
#include <vector>

namespace tolm::test {

class FakeUsageMonitor final : public session::UsageMonitoring {
public:
    std::vector<std::string> calls;

    void start() override { calls.push_back("start"); }
    void resetClock(const std::string& path) override { calls.push_back("resetClock " + path); }
    void onboardingShown() override { calls.push_back("onboardingShown"); }
    void onboardingHidden() override { calls.push_back("onboardingHidden"); }
    void diskNoticeSet(const std::optional<session::DiskNotice>& notice) override
    {
        // A cleared notice is logged as "none", so that setting and clearing both leave a line.
        calls.push_back(notice ? "diskNoticeSet " + notice->name : "diskNoticeSet none");
    }
    void sidebarQuerySet(const std::string& query) override { calls.push_back("sidebarQuerySet " + query); }
    void findQuerySet(const std::string& query) override { calls.push_back("findQuerySet " + query); }
};

} // namespace tolm::test
