#pragma once

#include "Screens/OnboardingSession.hpp"

namespace tolm::session {
class SessionStartup;
class WindowCommands;
class WorkspaceSession;
} // namespace tolm::session

namespace tolm::app {

// The onboarding sheet's ways out, handed to the window's start-up and commands.
class OnboardingActions final : public screens::OnboardingSession {
public:
    OnboardingActions(session::WorkspaceSession& session, session::SessionStartup& startup,
                      session::WindowCommands& commands)
        : session_(session), startup_(startup), commands_(commands)
    {
    }

    bool hasDeferredOpens() const override;
    void finishOnboarding(session::OnboardingOutcome outcome, bool markCompleted, bool callerOpensPanel) override;
    void dismissOnboarding(std::string_view setupChoice) override;
    void presentOpenFilePanel() override;
    void presentOpenFolderPanel() override;

private:
    session::WorkspaceSession& session_;
    session::SessionStartup& startup_;
    session::WindowCommands& commands_;
};

} // namespace tolm::app
