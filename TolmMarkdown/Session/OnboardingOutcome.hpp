#pragma once

#include <string_view>

namespace tolm::session {

// How the onboarding sheet was left.
enum class OnboardingOutcome { skip, openFile, openFolder, sample };

// "skip", "open_file", "open_folder" or "sample".
std::string_view usageOutcome(OnboardingOutcome outcome);

} // namespace tolm::session
