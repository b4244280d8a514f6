/*
 * Maps the way onboarding ended to the fixed word reported for usage.
 */
#include "Session/OnboardingOutcome.hpp"

namespace tolm::session {

std::string_view usageOutcome(OnboardingOutcome outcome)
{
    switch (outcome) {
    case OnboardingOutcome::skip:
        return "skip";
    case OnboardingOutcome::openFile:
        return "open_file";
    case OnboardingOutcome::openFolder:
        return "open_folder";
    case OnboardingOutcome::sample:
        return "sample";
    }
    // Reached only by a value outside the enumerators, which counts as a skip.
    return "skip";
}

} // namespace tolm::session
