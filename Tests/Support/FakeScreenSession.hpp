#pragma once

#include "Screens/FailedOpenRecovery.hpp"
#include "Screens/SoftwareUpdates.hpp"

#include <optional>
#include <string>
#include <vector>

namespace tolm::testing {

// A window's session as the empty-library and error screens use it: every
// call is logged by name.
class FakeScreenSession : public screens::FailedOpenRecovery {
public:
    void presentOpenFilePanel() override { calls.push_back("file panel"); }
    void presentOpenFolderPanel() override { calls.push_back("folder panel"); }
    void retryFailedOpen() override { calls.push_back("retry"); }
    void goBack() override { calls.push_back("back"); }

    std::vector<std::string> calls;
};

// An update service whose status and check answer the test sets.
class FakeSoftwareUpdates : public screens::SoftwareUpdates {
public:
    const Observable<std::string>& status() const override { return statusText; }
    std::optional<std::string> checkForUpdates() override
    {
        ++checks;
        return answer;
    }

    Observable<std::string> statusText{"Checks daily."};
    std::optional<std::string> answer;
    int checks = 0;
};

} // namespace tolm::testing
