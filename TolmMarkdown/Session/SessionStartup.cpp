/*
 * Decides what a new window shows first and carries out the end of onboarding. The start takes the
 * first source that applies: a queued URL, launch files, a sample, the last workspace, or the
 * onboarding sheet. Files that arrive before onboarding is done wait in the session's deferred
 * list until the sheet ends. Usage reporting begins after that choice, because it reads whether
 * the sheet is showing.
 */
#include "Session/SessionStartup.hpp"

#include "Services/AppServices.hpp"
#include "Session/DocumentOpener.hpp"
#include "Session/FolderServices.hpp"
#include "Session/ItemOpener.hpp"
#include "Session/UsageMonitoring.hpp"
#include "Session/UsageRecorder.hpp"
#include "Session/WindowCommands.hpp"
#include "Session/WindowFolders.hpp"
#include "Session/WorkspaceSession.hpp"

#include <string>

namespace tolm::session {

SessionStartup::SessionStartup(WorkspaceSession& session, services::AppServices& services, WindowFolders& folders,
                               WindowCommands& commands, SamplePreparation prepareSample)
    : session_(session), services_(services), folders_(folders), commands_(commands),
      prepareSample_(std::move(prepareSample))
{
}

void SessionStartup::start()
{
    if (session_.didStart.get()) {
        return;
    }
    // Set before any opening, so a repeated or nested call returns at once.
    session_.didStart.set(true);
    // The flag belongs to the process and is claimed here even if this window goes on to open a
    // queued URL. A later window then doesn't restore the last workspace.
    const bool firstWindow = !services_.didConsumeInitial().get();
    if (firstWindow) {
        services_.setDidConsumeInitial(true);
    }

    // A queued URL skips the onboarding check and leaves the launch files unconsumed.
    if (const auto queued = services_.dequeueAdditionalURL()) {
        session_.showOnboarding.set(false);
        session_.itemOpener().open({*queued}, "system_open");
        startUsage();
        return;
    }

    const bool onboarded = services_.preferences().hasCompletedOnboarding().get();
    // Files handed over at launch open in whichever window takes them: a
    // window that starts before them may not be the first.
    const auto launchItems = services_.consumeLaunchURLs();
    if (!launchItems.empty()) {
        if (onboarded) {
            session_.itemOpener().open(launchItems, "system_open");
        } else {
            // Held until finishOnboarding opens them or dismissOnboarding drops them.
            session_.deferredOpens.set(launchItems);
            session_.showOnboarding.set(true);
        }
    } else if (onboarded) {
        // Launch arguments count only when no files were handed over. The sample project wins if
        // both samples are asked for, and a later window with neither opens nothing here.
        const auto& arguments = services_.launchArguments();
        if (arguments.openSample) {
            openSampleProject();
        } else if (arguments.openSampleFile) {
            openSampleFile();
        } else if (firstWindow) {
            folders_.restoreLastWorkspace();
        }
    } else {
        session_.showOnboarding.set(true);
    }
    startUsage();
}

void SessionStartup::startUsage()
{
    // The mode comes from the focused session, which need not be this one. Without a live focused
    // session it is reported as "empty".
    const auto focused = services_.focusedSession().get().lock();
    services_.analytics().sessionStarted(focused ? focused->usageWorkspaceMode() : "empty", true);
    session_.usageReady.set(true);
    if (session_.showOnboarding.get()) {
        session_.usageMonitor().onboardingShown();
    }
    session_.usageMonitor().start();
}

void SessionStartup::finishOnboarding(OnboardingOutcome outcome, bool markCompleted, bool callerOpensPanel)
{
    if (markCompleted) {
        services_.preferences().setHasCompletedOnboarding(true);
        recordOnboardingCompleted(outcome, std::nullopt);
    }
    session_.showOnboarding.set(false);
    // Copied and cleared before opening, so the same files can't be opened a second time from the
    // list.
    const auto deferred = session_.deferredOpens.get();
    session_.deferredOpens.set({});
    // Waiting files take precedence over the chosen outcome: with one deferred file, even the
    // sample choice opens that file and no sample.
    if (!deferred.empty()) {
        session_.itemOpener().open(deferred, "system_open");
        return;
    }
    switch (outcome) {
    case OnboardingOutcome::skip:
        folders_.restoreLastWorkspace();
        break;
    case OnboardingOutcome::openFile:
        // A caller that presents the panel itself passes true, which prevents a second one.
        if (!callerOpensPanel) {
            commands_.presentOpenFilePanel(std::nullopt, std::nullopt, std::nullopt);
        }
        break;
    case OnboardingOutcome::openFolder:
        if (!callerOpensPanel) {
            commands_.presentOpenFolderPanel(std::nullopt, std::nullopt, std::nullopt);
        }
        break;
    case OnboardingOutcome::sample:
        openSampleProject();
        break;
    }
}

// Records the outcome as a skip and marks onboarding complete. Unlike finishOnboarding, it neither
// opens the deferred files nor restores a workspace.
void SessionStartup::dismissOnboarding(std::string_view setupChoice)
{
    recordOnboardingCompleted(OnboardingOutcome::skip, setupChoice);
    services_.preferences().setHasCompletedOnboarding(true);
    session_.showOnboarding.set(false);
    session_.deferredOpens.assign({});
}

// On failure the session's phase already carries the error when this returns nothing, so callers
// simply open nothing.
std::optional<std::filesystem::path> SessionStartup::preparedSample()
{
    const auto prepared = prepareSample_();
    if (!prepared) {
        // The preparation's own error would mean nothing to the user.
        session_.phase.set(SessionPhase::failed(UserFacingError{
            "Sample project unavailable",
            "Tolm Markdown could not copy the sample documentation into Application Support.", std::nullopt, false,
            false, false}));
        return std::nullopt;
    }
    return *prepared;
}

void SessionStartup::openSampleProject()
{
    if (const auto folder = preparedSample()) {
        session_.folderServices().openFolder(*folder, "sample");
    }
}

void SessionStartup::openSampleFile()
{
    if (const auto folder = preparedSample()) {
        session_.documentOpener().openDocument(*folder / "README.md", false, std::nullopt, false, "sample");
    }
}

void SessionStartup::recordOnboardingCompleted(OnboardingOutcome outcome, std::optional<std::string_view> setupChoice)
{
    // The setup choice matters for a skip alone. A skip without one gives "skipped", while
    // openFile gives "not_offered" whatever was passed.
    const std::string choice = outcome == OnboardingOutcome::skip ? std::string(setupChoice.value_or("skipped"))
                                                                  : std::string("not_offered");
    session_.services().usage.track("onboardingCompleted",
                                    {{"outcome", usage::UsageValue::text(std::string(usageOutcome(outcome)))},
                                     {"setup_choice", usage::UsageValue::text(choice)}});
}

} // namespace tolm::session
