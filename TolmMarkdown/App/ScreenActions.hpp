#pragma once

#include "Screens/FailedOpenRecovery.hpp"

namespace tolm::session {
class WindowCommands;
}

namespace tolm::app {

// The start and error screens' buttons, forwarded to the window's commands.
class ScreenActions final : public screens::FailedOpenRecovery {
public:
    explicit ScreenActions(session::WindowCommands& commands) : commands_(commands) {}

    void presentOpenFilePanel() override;
    void presentOpenFolderPanel() override;
    void retryFailedOpen() override;
    void goBack() override;

private:
    session::WindowCommands& commands_;
};

} // namespace tolm::app
