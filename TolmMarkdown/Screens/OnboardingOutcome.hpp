#pragma once

namespace tolm::screens {

// How the onboarding sheet was left. The sheet itself never offers `sample`.
enum class OnboardingOutcome { skip, openFile, openFolder, sample };

} // namespace tolm::screens
