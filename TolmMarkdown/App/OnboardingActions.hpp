/*
 * Connects the onboarding sheet's exits to one window by overriding the sheet's abstract
 * interface. It keeps references to the waiting opens, the start-up and the commands and owns none
 * of them, so all three must outlive it.
 */
#pragma once

#include "Platform/Observable.hpp"
#include "Screens/OnboardingSession.hpp"

#include <filesystem>
#include <vector>

namespace tolm::session {
class SessionStartup;
class WindowCommands;
} // namespace tolm::session

namespace tolm::app {

// The onboarding sheet's ways out, handed to the window's start-up and commands.
class OnboardingActions final : public screens::OnboardingSession {
public:
    OnboardingActions(const platform::Observable<std::vector<std::filesystem::path>>& deferredOpens,
                      session::SessionStartup& startup, session::WindowCommands& commands)
        : deferredOpens_(deferredOpens), startup_(startup), commands_(commands)
    {
    }

    bool hasDeferredOpens() const override;
    void finishOnboarding(session::OnboardingOutcome outcome, bool markCompleted, bool callerOpensPanel) override;
    void dismissOnboarding(std::string_view setupChoice) override;
    void presentOpenFilePanel() override;
    void presentOpenFolderPanel() override;

private:
    // Kept as a reference to the observable, not a copy of its paths, so a read sees the opens
    // waiting at that moment.
    const platform::Observable<std::vector<std::filesystem::path>>& deferredOpens_;
    session::SessionStartup& startup_;
    session::WindowCommands& commands_;
};

} // namespace tolm::app
