#pragma once

#include "Session/OnboardingOutcome.hpp"
#include "Screens/OpenPanels.hpp"

#include <string_view>

namespace tolm::screens {

// What the onboarding sheet asks of its window's session. Both ways out mark
// onboarding completed, record it for usage analytics and hide the sheet.
class OnboardingSession : public OpenPanels {
public:
    // Whether files handed over by the system wait for onboarding to end.
    virtual bool hasDeferredOpens() const = 0;
    // Opens the waiting files, or acts on the outcome (a panel only when the
    // caller does not open it itself).
    virtual void finishOnboarding(session::OnboardingOutcome outcome, bool markCompleted, bool callerOpensPanel) = 0;
    // Drops the waiting files and restores nothing.
    virtual void dismissOnboarding(std::string_view setupChoice) = 0;
};

} // namespace tolm::screens
