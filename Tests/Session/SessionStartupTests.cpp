/*
 * Exercises what a window does on start: open files handed over at launch, open a sample, restore
 * the last workspace, or hold files back behind the onboarding sheet. A test launches the
 * services, may mark onboarding as completed, queues files, then opens a window and calls start on
 * its startup object. Where documents are expected to load, finishLoads runs before the shown
 * document is checked. Other outcomes are read from session state and from the calls, panels and
 * usage events that the fakes record.
 */
#include "WindowFixture.hpp"

#include <gtest/gtest.h>

namespace tolm::session {
namespace {

class SessionStartupTests : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        a = files.write("a.md", "# A\n");
        b = files.write("b.md", "# B\n");
        // The path of the written README.md is cut back to its parent, so sample holds the project
        // folder.
        sample = files.write("sample/README.md", "# Sample\n").parent_path();
    }

    // Needs running services, so it comes after launch, and again after each relaunchAfresh, which
    // deletes the stored settings.
    void onboard() { services->preferences().setHasCompletedOnboarding(true); }

    // A new process with no settings yet.
    void relaunchAfresh(std::vector<const char*> arguments = {})
    {
        // Windows and services are gone before the settings folder is removed, so neither can
        // write to it afterwards and the next launch finds it empty.
        windows.clear();
        services.reset();
        std::filesystem::remove_all(platform::DefaultsStore::directory());
        launch(std::move(arguments));
    }

    std::filesystem::path a;
    std::filesystem::path b;
    std::filesystem::path sample;
};

TEST_F(SessionStartupTests, StartingTwiceDoesItsWorkOnce)
{
    launch();
    onboard();
    services->receiveFileURLs({a});
    Window& window = openWindow();
    window.startup->start();
    // b arrives between the two starts. A second start that repeated its work would take it, so
    // finding b still in launchURLs shows that it did not.
    services->receiveFileURLs({b});
    window.startup->start();
    finishLoads();
    EXPECT_EQ(shownDocument(window), a);
    EXPECT_EQ(std::count(window.monitor->calls.begin(), window.monitor->calls.end(), "start"), 1);
    EXPECT_EQ(services->launchURLs().get(), std::vector<std::filesystem::path>{b});
    EXPECT_TRUE(window.session->usageReady.get());
}

TEST_F(SessionStartupTests, TheFirstWindowOpensTheLaunchFilesInsteadOfSamplesOrTheLastWorkspace)
{
    launch({"-TolmMarkdownOpenSample"});
    onboard();
    // A sample is available and requested, so a count of zero preparations below means that the
    // file took precedence, not that there was no sample to prepare.
    sampleFolder = sample;
    // Put straight into the delegate's pending list instead of going through receiveFileURLs, so
    // the file has to be picked up from there as well.
    services::AppDelegate::pendingFileURLs().push_back(a);
    Window& window = openWindow();
    window.startup->start();
    finishLoads();
    EXPECT_EQ(shownDocument(window), a);
    EXPECT_EQ(window.session->usageSources.documentSource, "system_open");
    EXPECT_EQ(samplePreparations, 0);
    EXPECT_TRUE(window.folders.calls.empty());
    EXPECT_TRUE(services->didConsumeInitial().get());
}

TEST_F(SessionStartupTests, LaunchFilesWaitForOnboardingAndAChoiceOpensThem)
{
    struct Case {
        const char* name;
        std::function<void(SessionStartup&)> finish;
    };
    // The second argument marks onboarding as completed; the third says that the sheet opens the
    // panel itself. With false there, openFile would normally bring up a panel, so the empty panel
    // list below shows that the waiting file replaced it.
    const std::vector<Case> cases{
        {"Open File", [](SessionStartup& s) { s.finishOnboarding(OnboardingOutcome::openFile, true, false); }},
        {"Not now", [](SessionStartup& s) { s.finishOnboarding(OnboardingOutcome::skip, true, false); }},
    };
    for (const auto& testCase : cases) {
        // The previous case completed onboarding, so each case needs fresh settings for the sheet
        // to appear again.
        relaunchAfresh();
        services->receiveFileURLs({a});
        Window& window = openWindow();
        window.startup->start();
        EXPECT_TRUE(window.session->showOnboarding.get()) << testCase.name;
        EXPECT_EQ(window.session->deferredOpens.get(), std::vector<std::filesystem::path>{a}) << testCase.name;

        testCase.finish(*window.startup);
        finishLoads();
        EXPECT_EQ(shownDocument(window), a) << testCase.name;
        EXPECT_FALSE(window.session->showOnboarding.get());
        EXPECT_TRUE(window.session->deferredOpens.get().empty());
        // The choice's own follow-up does not run.
        EXPECT_TRUE(window.display.panels.empty()) << testCase.name;
        EXPECT_TRUE(window.folders.calls.empty()) << testCase.name;
        EXPECT_TRUE(services->preferences().hasCompletedOnboarding().get());
    }
}

TEST_F(SessionStartupTests, EscapeDropsTheWaitingFilesAndRestoresNothing)
{
    launch();
    services->receiveFileURLs({a});
    Window& window = openWindow();
    window.startup->start();
    int notified = 0;
    // Connected after start, so filling the list is not counted. Two dismissals must give two
    // notifications, although the list can go from one file to empty only once.
    window.session->deferredOpens.signalChanged().connect([&](const auto&) { ++notified; });
    // Dismissing differs from finishing with OnboardingOutcome::skip, which opens the waiting
    // files or, when there are none, restores the last workspace.
    window.startup->dismissOnboarding("skipped");
    window.startup->dismissOnboarding("skipped");
    finishLoads();
    EXPECT_EQ(shownDocument(window), std::nullopt);
    EXPECT_TRUE(window.session->deferredOpens.get().empty());
    EXPECT_EQ(notified, 2);
    EXPECT_TRUE(window.folders.calls.empty());
    EXPECT_TRUE(services->preferences().hasCompletedOnboarding().get());
    EXPECT_EQ(usage.events.front(), "track onboardingCompleted outcome=skip setup_choice=skipped");
}

TEST_F(SessionStartupTests, OnlyTheFirstWindowRestoresTheLastWorkspace)
{
    launch();
    onboard();
    Window& first = openWindow();
    first.startup->start();
    Window& second = openWindow();
    second.startup->start();
    EXPECT_EQ(first.folders.calls, std::vector<std::string>{"restoreLastWorkspace"});
    EXPECT_TRUE(second.folders.calls.empty());
    EXPECT_EQ(shownDocument(second), std::nullopt);
}

TEST_F(SessionStartupTests, LaunchFilesFoundByALaterWindowAreOpenedThere)
{
    launch();
    onboard();
    Window& first = openWindow();
    first.startup->start();
    // Handed over while no started window had the focus.
    services->receiveFileURLs({b});
    Window& second = openWindow();
    second.startup->start();
    finishLoads();
    // Restoring the workspace is limited to the first window, but taking files from the launch
    // queue is not.
    EXPECT_EQ(shownDocument(second), b);
    EXPECT_TRUE(services->launchURLs().get().empty());
}

TEST_F(SessionStartupTests, SampleArgumentsOpenTheSampleProjectBeforeItsReadme)
{
    struct Case {
        std::vector<const char*> arguments;
        std::vector<std::string> folderCalls;
        std::optional<std::filesystem::path> shown;
    };
    // With both arguments the project wins: its folder is opened and no document is shown. With
    // the file argument alone, README.md is opened as a document and no folder is.
    const std::vector<Case> cases{
        {{"-TolmMarkdownOpenSample", "-TolmMarkdownOpenSampleFile"}, {}, std::nullopt},
        {{"-TolmMarkdownOpenSampleFile"}, {}, sample / "README.md"},
    };
    for (const auto& testCase : cases) {
        relaunchAfresh(testCase.arguments);
        onboard();
        sampleFolder = sample;
        Window& window = openWindow();
        window.startup->start();
        finishLoads();
        EXPECT_EQ(shownDocument(window), testCase.shown);
        if (testCase.shown) {
            EXPECT_EQ(window.session->usageSources.documentSource, "sample");
            // rfind with position 0 tests for a prefix: it returns 0 only when the call begins
            // with "openFolder". The empty check comes first because front() needs an element.
            EXPECT_TRUE(window.folderServices->calls.empty() ||
                        window.folderServices->calls.front().rfind("openFolder", 0) != 0);
        } else {
            EXPECT_EQ(window.folderServices->calls.front(), "openFolder " + sample.string() + " sample");
        }
        EXPECT_TRUE(window.folders.calls.empty());
    }
}

TEST_F(SessionStartupTests, AWindowOpenedForAQueuedItemOpensItWhateverTheOnboarding)
{
    launch();
    services->enqueueAdditionalURL(a);
    services->receiveFileURLs({b});
    Window& window = openWindow();
    // Onboarding was not completed, so opening the window already raises the sheet; start lowers
    // it again because this window has a queued item to open.
    EXPECT_TRUE(window.session->showOnboarding.get());
    window.startup->start();
    finishLoads();
    EXPECT_FALSE(window.session->showOnboarding.get());
    EXPECT_EQ(shownDocument(window), a);
    // The launch queue is left for another window.
    EXPECT_EQ(services->launchURLs().get(), std::vector<std::filesystem::path>{b});
}

TEST_F(SessionStartupTests, UsageStartsLastAndNotesTheOnboardingSheet)
{
    launch();
    // Drops whatever launch recorded, so the single event expected below belongs to this window.
    sink->events.clear();
    Window& window = openWindow();
    window.startup->start();
    // Comparing the whole list also fixes the order: the sheet is noted before usage starts.
    EXPECT_EQ(window.monitor->calls, (std::vector<std::string>{"onboardingShown", "start"}));
    ASSERT_EQ(sink->names(), std::vector<std::string>{"sessionStarted"});
    EXPECT_EQ(sink->events[0].properties.at("workspace_mode"), usage::UsageValue::text("empty"));
}

TEST_F(SessionStartupTests, FinishingWithoutMarkingStillActsOnTheOutcome)
{
    launch();
    Window& window = openWindow();
    window.startup->start();
    usage.events.clear();
    // Without marking, the preference stays false and no usage event is recorded, yet the sheet
    // closes and the folder panel still opens.
    window.startup->finishOnboarding(OnboardingOutcome::openFolder, false, false);
    EXPECT_FALSE(window.session->showOnboarding.get());
    EXPECT_FALSE(services->preferences().hasCompletedOnboarding().get());
    EXPECT_TRUE(usage.events.empty());
    ASSERT_EQ(window.display.panels.size(), 1u);
    EXPECT_EQ(window.display.panels[0].request.title, "Open Folder");
    EXPECT_EQ(window.display.panels[0].request.message, std::nullopt);

    // The sheet opens the panel itself when it says so.
    window.startup->finishOnboarding(OnboardingOutcome::openFile, true, true);
    // Still the one panel from the first call; this call added none.
    EXPECT_EQ(window.display.panels.size(), 1u);
    EXPECT_EQ(usage.events, std::vector<std::string>{"track onboardingCompleted outcome=open_file setup_choice=not_offered"});

    window.startup->finishOnboarding(OnboardingOutcome::skip, true, false);
    // No files are waiting, so skip falls through to restoring the last workspace.
    EXPECT_EQ(window.folders.calls, std::vector<std::string>{"restoreLastWorkspace"});
    // Onboarding was already marked by the call before, but finishing with marking records an
    // event again.
    EXPECT_EQ(usage.events.back(), "track onboardingCompleted outcome=skip setup_choice=skipped");
}

TEST_F(SessionStartupTests, ASampleThatCannotBePreparedFailsInThisWindow)
{
    launch({"-TolmMarkdownOpenSample"});
    onboard();
    // sampleFolder is left unset in this test, which makes the preparation fail.
    Window& window = openWindow();
    window.startup->start();
    // Read without finishLoads: the failure must be in the phase as soon as start returns.
    const auto& phase = window.session->phase.get();
    // Stops the test here if there was no failure, since the next check dereferences the error.
    ASSERT_TRUE(phase.isFailed());
    EXPECT_EQ(*phase.error, (UserFacingError{"Sample project unavailable",
                                             "Tolm Markdown could not copy the sample documentation into Application "
                                             "Support.",
                                             std::nullopt, false, false, false}));
    EXPECT_TRUE(window.folderServices->calls.empty());
}

} // namespace
} // namespace tolm::session
