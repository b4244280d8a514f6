/*
 * Checks the onboarding flow without any widgets. A test leaves onboarding through one of five
 * exits, advances a manual scheduler when a pause is involved, and compares three results: the
 * session's calls in order, the recorded usage events and the stored completion flag. Choosing a
 * file or folder has two steps, finishing at once and opening the panel after a pause, unless
 * files are already waiting, which are then opened instead.
 */
#include "Screens/OnboardingFlow.hpp"

#include "Support/DefaultsFixture.hpp"
#include "Support/FakeOnboardingSession.hpp"
#include "Support/ManualScheduler.hpp"
#include "Support/RecordingUsageSink.hpp"

#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tolm::screens {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Lets the tables below name an exit as data; take() turns it into the matching call on the flow.
enum class Exit { notNow, openFile, openFolder, escape, setUp };

class OnboardingFlowTest : public test::DefaultsFixture {
protected:
    // Also run again by the table tests, to start each case afresh.
    void SetUp() override
    {
        // The flow goes first because it works on the objects released after it, and all of them
        // go before the base class prepares the defaults again. The sink is replaced so that
        // events from an earlier case are not counted. The scheduler is kept, so a case must leave
        // nothing pending for the next one.
        flow.reset();
        session.reset();
        settings.reset();
        analytics.reset();
        preferences.reset();
        sink = std::make_shared<test::RecordingUsageSink>();
        DefaultsFixture::SetUp();
        preferences = std::make_unique<services::PreferenceStore>(*defaults);
        analytics = test::recorderInto(*defaults, sink, scheduler);
        session = std::make_unique<test::FakeOnboardingSession>(*preferences, *analytics);
        settings = std::make_unique<SettingsViewSettings>(*defaults);
        flow = makeFlow();
    }

    std::unique_ptr<OnboardingFlow> makeFlow()
    {
        return std::make_unique<OnboardingFlow>(
            *session, *settings, analytics.get(), scheduler, [this] { session->calls.push_back("open settings"); });
    }

    void take(Exit exit)
    {
        switch (exit) {
        case Exit::notNow: flow->notNow(); break;
        case Exit::openFile: flow->choose(session::OnboardingOutcome::openFile); break;
        case Exit::openFolder: flow->choose(session::OnboardingOutcome::openFolder); break;
        case Exit::escape: flow->cancel(); break;
        case Exit::setUp: flow->startEditorSetup(); break;
        }
    }

    // Advances by exactly the pause, which is enough because the panel is due at that moment and
    // not after it.
    void runScheduled() { scheduler.advance(OnboardingFlow::kPanelPause); }

    // Each event becomes one line with its name and those of the listed properties it carries;
    // absent ones are left out.
    std::vector<std::string> events() const { return sink->describe({"outcome", "setup_choice", "feature", "action", "tool"}); }

    test::ManualScheduler scheduler;
    std::shared_ptr<test::RecordingUsageSink> sink = std::make_shared<test::RecordingUsageSink>();
    std::unique_ptr<services::PreferenceStore> preferences;
    std::unique_ptr<usage::UsageAnalytics> analytics;
    std::unique_ptr<test::FakeOnboardingSession> session;
    std::unique_ptr<SettingsViewSettings> settings;
    std::unique_ptr<OnboardingFlow> flow;
};

TEST_F(OnboardingFlowTest, EachExitRecordsItsOutcomeAndCompletesOnboarding)
{
    struct Case {
        Exit exit;
        std::vector<std::string> calls;
        std::vector<std::string> events;
    };
    // Both "not now" and escape count as a skip with the setup skipped, but only "not now" makes
    // the session restore. Starting the setup also ends with the outcome skip, yet reports the
    // setup as not offered and adds a second event for opening it.
    const Case cases[] = {
        {Exit::notNow, {"finish skip", "restore"}, {"onboardingCompleted outcome=skip setup_choice=skipped"}},
        {Exit::openFile,
         {"finish open_file caller-opens", "file panel"},
         {"onboardingCompleted outcome=open_file setup_choice=not_offered"}},
        {Exit::openFolder,
         {"finish open_folder caller-opens", "folder panel"},
         {"onboardingCompleted outcome=open_folder setup_choice=not_offered"}},
        {Exit::escape, {"dismiss skipped"}, {"onboardingCompleted outcome=skip setup_choice=skipped"}},
        {Exit::setUp,
         {"dismiss not_offered", "open settings"},
         {"onboardingCompleted outcome=skip setup_choice=not_offered",
          "featureUsed feature=integration_setup action=opened tool=unknown"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.exit));
        SetUp();
        take(c.exit);
        runScheduled();
        EXPECT_THAT(session->calls, ElementsAreArray(c.calls));
        EXPECT_THAT(events(), ElementsAreArray(c.events));
        EXPECT_TRUE(preferences->hasCompletedOnboarding().get());
        // Checked through a new preference store over reopened defaults, so the flag must have
        // been saved and not only set in memory.
        platform::DefaultsStore stored = reopened();
        EXPECT_TRUE(services::PreferenceStore(stored).hasCompletedOnboarding().get()) << "stored";
        EXPECT_FALSE(session->showOnboarding);
    }
}

TEST_F(OnboardingFlowTest, ThePanelOpensOnlyAfterThePause)
{
    flow->choose(session::OnboardingOutcome::openFolder);
    EXPECT_THAT(session->calls, ElementsAre("finish open_folder caller-opens"));
    // The pause is 300 ms: nothing may open at 299, and the panel must open at 300.
    scheduler.advance(299ms);
    EXPECT_THAT(session->calls, ElementsAre("finish open_folder caller-opens"));
    scheduler.advance(1ms);
    EXPECT_THAT(session->calls, ElementsAre("finish open_folder caller-opens", "folder panel"));
}

TEST_F(OnboardingFlowTest, WaitingFilesTakeThePlaceOfAChoiceOrAreDropped)
{
    struct Case {
        Exit exit;
        std::vector<std::string> calls;
    };
    // Waiting files replace the panel after either choice, and the restore after "not now". Escape
    // and the editor setup drop them: the list ends up empty with no file opened.
    const Case cases[] = {
        {Exit::openFolder, {"finish open_folder caller-opens", "open a.md", "open b.md"}},
        {Exit::openFile, {"finish open_file caller-opens", "open a.md", "open b.md"}},
        {Exit::notNow, {"finish skip", "open a.md", "open b.md"}},
        {Exit::escape, {"dismiss skipped"}},
        {Exit::setUp, {"dismiss not_offered", "open settings"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.exit));
        SetUp();
        // Set after SetUp(), which creates a new session and would lose them.
        session->deferredOpens = {"a.md", "b.md"};
        take(c.exit);
        // The scheduler is not advanced in this test, so the files must be opened within the exit
        // call itself.
        EXPECT_EQ(scheduler.pendingCount(), 0u) << "no panel, not even after the pause";
        EXPECT_THAT(session->calls, ElementsAreArray(c.calls));
        EXPECT_TRUE(session->deferredOpens.empty());
    }
}

TEST_F(OnboardingFlowTest, AWindowClosedDuringThePauseOpensNoPanel)
{
    flow->choose(session::OnboardingOutcome::openFile);
    // Destroying the flow must cancel its pending panel. Running the pause afterwards shows that
    // the callback no longer reaches the session.
    flow.reset();
    runScheduled();
    EXPECT_THAT(session->calls, ElementsAre("finish open_file caller-opens"));
}

TEST_F(OnboardingFlowTest, SetUpSteersSettingsEvenWhenNoWindowOpensIt)
{
    // Another tab is stored first, so that "general" below can only come from the flow.
    defaults->set(SettingsViewSettings::kSelectedTabKey, "updates");
    // Both the analytics and the callback for opening settings are optional. Without them the flow
    // still dismisses onboarding and stores the tab and the setup request, ready for whenever
    // settings are opened.
    flow = std::make_unique<OnboardingFlow>(*session, *settings, nullptr, scheduler);
    flow->startEditorSetup();
    const platform::DefaultsStore stored = reopened();
    EXPECT_EQ(stored.text(SettingsViewSettings::kSelectedTabKey), "general");
    EXPECT_EQ(stored.boolean(SettingsViewSettings::kOpenEditorSetupKey), true);
    EXPECT_THAT(session->calls, ElementsAre("dismiss not_offered"));
}

} // namespace
} // namespace tolm::screens
