#pragma once

#include "Screens/FailedOpenRecovery.hpp"

#include <string>
#include <vector>

namespace tolm::test {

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

} // namespace tolm::test
