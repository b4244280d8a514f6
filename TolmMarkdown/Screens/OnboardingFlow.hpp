#pragma once

#include "Platform/MainContext.hpp"
#include "Session/OnboardingOutcome.hpp"
#include "Screens/OnboardingSession.hpp"
#include "Screens/SettingsViewSettings.hpp"
#include "Usage/UsageAnalytics.hpp"

#include <chrono>
#include <functional>

namespace tolm::screens {

// The onboarding sheet's ways out, each handed to the window's session. Owned
// by the window rather than the sheet, because a chosen panel opens 0.3 s
// after the sheet has gone; a window that closes first opens nothing.
class OnboardingFlow {
public:
    static constexpr std::chrono::milliseconds kPanelPause{300};

    OnboardingFlow(OnboardingSession& session, SettingsViewSettings& settings, usage::UsageAnalytics* analytics,
                   platform::Scheduler& scheduler, std::function<void()> onOpenEditorSettings = {});

    OnboardingFlow(const OnboardingFlow&) = delete;
    OnboardingFlow& operator=(const OnboardingFlow&) = delete;

    // "Not now": waiting files open, or the last workspace comes back.
    void notNow();
    // "Open File" or "Open Folder": waiting files take the choice's place;
    // otherwise its panel opens after the pause.
    void choose(session::OnboardingOutcome outcome);
    // Escape: waiting files are dropped.
    void cancel();
    // "Set up…": Settings is steered to the General pane's Setup section and
    // opened by the window once the sheet has gone.
    void startEditorSetup();

private:
    OnboardingSession& session_;
    SettingsViewSettings& settings_;
    usage::UsageAnalytics* analytics_;
    platform::Scheduler& scheduler_;
    std::function<void()> onOpenEditorSettings_;
    platform::ScheduledTask panel_;
};

} // namespace tolm::screens
