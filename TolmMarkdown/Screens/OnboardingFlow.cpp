/*
 * Turns each way out of onboarding into calls on the session, and where needed on the settings and
 * the scheduler. A choice finishes onboarding first and may then schedule a file or folder panel,
 * while editor setup records where Settings should open before the sheet is dismissed.
 */
#include "Screens/OnboardingFlow.hpp"

namespace tolm::screens {

OnboardingFlow::OnboardingFlow(OnboardingSession& session, SettingsViewSettings& settings,
                               usage::UsageAnalytics* analytics, platform::Scheduler& scheduler,
                               std::function<void()> onOpenEditorSettings)
    : session_(session), settings_(settings), analytics_(analytics), scheduler_(scheduler),
      onOpenEditorSettings_(std::move(onOpenEditorSettings))
{
}

void OnboardingFlow::notNow()
{
    session_.finishOnboarding(session::OnboardingOutcome::skip, true, false);
}

void OnboardingFlow::choose(session::OnboardingOutcome outcome)
{
    // Read before finishing, which hands the waiting files on.
    const bool filesWaiting = session_.hasDeferredOpens();
    session_.finishOnboarding(outcome, true, true);
    // Choosing Open File with files waiting stops here, and so does any outcome that has no panel.
    if (filesWaiting || (outcome != session::OnboardingOutcome::openFile && outcome != session::OnboardingOutcome::openFolder)) {
        return;
    }
    // The pause lets the sheet finish closing before a panel opens over the window.
    panel_ = scheduler_.postAfter(kPanelPause, [this, outcome] {
        if (outcome == session::OnboardingOutcome::openFile) {
            session_.presentOpenFilePanel();
        } else {
            session_.presentOpenFolderPanel();
        }
    });
}

void OnboardingFlow::cancel()
{
    session_.dismissOnboarding("skipped");
}

void OnboardingFlow::startEditorSetup()
{
    // Both settings are written before the callback, so a Settings window opened by it finds them
    // in place.
    settings_.setSelectedTab(settingsTabTag(SettingsTab::general));
    settings_.setOpenEditorSetup(true);
    session_.dismissOnboarding("not_offered");
    if (analytics_ != nullptr) {
        analytics_->featureUsed("integration_setup", "opened", "unknown", {{"tool", usage::UsageValue::text("unknown")}});
    }
    // The callback is optional, and calling an empty std::function would throw.
    if (onOpenEditorSettings_) {
        onOpenEditorSettings_();
    }
}

} // namespace tolm::screens
