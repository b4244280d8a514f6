/*
 * Forwards what the user does during onboarding to the session's startup or to the window's
 * commands, adding no decisions of its own.
 */
#include "App/OnboardingActions.hpp"

#include "Session/SessionStartup.hpp"
#include "Session/WindowCommands.hpp"

namespace tolm::app {

bool OnboardingActions::hasDeferredOpens() const
{
    // Read afresh on each call, so the answer follows opens deferred or cleared in the meantime.
    return !deferredOpens_.get().empty();
}

void OnboardingActions::finishOnboarding(session::OnboardingOutcome outcome, bool markCompleted, bool callerOpensPanel)
{
    startup_.finishOnboarding(outcome, markCompleted, callerOpensPanel);
}

void OnboardingActions::dismissOnboarding(std::string_view setupChoice)
{
    startup_.dismissOnboarding(setupChoice);
}

void OnboardingActions::presentOpenFilePanel()
{
    // Opens the panel with none of its three optional arguments given, just as the Open File menu
    // command does.
    commands_.presentOpenFilePanel(std::nullopt, std::nullopt, std::nullopt);
}

void OnboardingActions::presentOpenFolderPanel()
{
    commands_.presentOpenFolderPanel(std::nullopt, std::nullopt, std::nullopt);
}

} // namespace tolm::app
