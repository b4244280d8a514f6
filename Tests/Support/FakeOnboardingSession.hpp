/*
 * Plays through the end of onboarding against a real preference store and analytics object, while
 * the sheet flag, the waiting files and the log are plain fields for the test to set and read.
 * Finishing logs itself first, then records completion, hides the sheet, and only then opens files
 * or acts on the outcome, so `calls` shows that order. The store and the analytics are held by
 * reference and must outlive this object.
 */
#pragma once

#include "Screens/OnboardingSession.hpp"
#include "Services/PreferenceStore.hpp"
#include "Usage/UsageAnalytics.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace tolm::test {

// A window's session as the onboarding sheet relies on it: finishing or
// dismissing marks onboarding completed, records "onboardingCompleted" and
// hides the sheet; finishing opens the waiting files or acts on the outcome,
// dismissing drops them. Every call is logged in `calls`.
class FakeOnboardingSession : public screens::OnboardingSession {
public:
    FakeOnboardingSession(services::PreferenceStore& preferences, usage::UsageAnalytics& analytics)
        : preferences_(preferences), analytics_(analytics)
    {
    }

    bool hasDeferredOpens() const override { return !deferredOpens.empty(); }

    void finishOnboarding(session::OnboardingOutcome outcome, bool markCompleted, bool callerOpensPanel) override
    {
        calls.push_back(std::string("finish ") + std::string(session::usageOutcome(outcome)) + (callerOpensPanel ? " caller-opens" : ""));
        // Without `markCompleted` neither the preference nor the event is written, but the sheet
        // is still hidden and the waiting files are still opened.
        if (markCompleted) {
            preferences_.setHasCompletedOnboarding(true);
            record(session::usageOutcome(outcome), outcome == session::OnboardingOutcome::skip ? "skipped" : "not_offered");
        }
        showOnboarding = false;
        // Emptying the list before the loop makes `hasDeferredOpens` false at once, and a second
        // finish can't open the same files again.
        const auto waiting = std::exchange(deferredOpens, {});
        for (const auto& file : waiting) {
            calls.push_back("open " + file);
        }
        // Waiting files replace the outcome's own action: with a.md waiting and `openFile` chosen,
        // the log gets "open a.md" and no "file panel".
        if (!waiting.empty()) {
            return;
        }
        switch (outcome) {
        case session::OnboardingOutcome::skip: calls.push_back("restore"); break;
        case session::OnboardingOutcome::openFile:
            if (!callerOpensPanel) presentOpenFilePanel();
            break;
        case session::OnboardingOutcome::openFolder:
            if (!callerOpensPanel) presentOpenFolderPanel();
            break;
        case session::OnboardingOutcome::sample: calls.push_back("sample"); break;
        }
    }

    void dismissOnboarding(std::string_view setupChoice) override
    {
        calls.push_back("dismiss " + std::string(setupChoice));
        // A dismissal is tracked with outcome "skip" and the caller's setup choice, yet unlike
        // finishing with `skip` it logs no "restore".
        record("skip", setupChoice);
        preferences_.setHasCompletedOnboarding(true);
        showOnboarding = false;
        deferredOpens.clear();
    }

    void presentOpenFilePanel() override { calls.push_back("file panel"); }
    void presentOpenFolderPanel() override { calls.push_back("folder panel"); }

    std::vector<std::string> deferredOpens;
    bool showOnboarding = true;
    std::vector<std::string> calls;

private:
    void record(std::string_view outcome, std::string_view setupChoice)
    {
        analytics_.track("onboardingCompleted", {{"outcome", usage::UsageValue::text(std::string(outcome))},
                                                 {"setup_choice", usage::UsageValue::text(std::string(setupChoice))}});
    }

    services::PreferenceStore& preferences_;
    usage::UsageAnalytics& analytics_;
};

} // namespace tolm::test
