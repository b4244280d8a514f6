/*
 * Checks how the application's services are put together at launch and what they share with its
 * windows afterwards. Launch arguments are split into switches and files; the services made from
 * them choose a defaults suite and decide whether usage is reported. Later tests cover the queues
 * of files to open, the focused session and the activation events. The fixture's sink, clock and
 * scheduler take the place of the outside world, so delayed work runs when a test says so.
 */
#include "Support/FakeFocusedSession.hpp"
#include "Support/ServicesFixture.hpp"

#include <unistd.h>

#include <string>

namespace tolm::services {
namespace {

using test::FakeFocusedSession;

// Puts a program name in front, since the first entry of an argument list is not an option.
LaunchArguments parse(std::vector<const char*> arguments)
{
    arguments.insert(arguments.begin(), "tolm-markdown");
    return LaunchArguments::parse(static_cast<int>(arguments.size()), arguments.data());
}

TEST(LaunchArguments, SwitchesCountOnlyAsWholeArgumentsAndTheRestGoesOnAsURIs)
{
    const auto switches = parse({"-TolmMarkdownUITest", "-TolmMarkdownSkipOnboarding", "-TolmMarkdownOpenSample",
                                 "-TolmMarkdownOpenSampleFile"});
    EXPECT_TRUE(switches.uiTest && switches.skipOnboarding && switches.openSample && switches.openSampleFile);
    // Recognised switches are removed, so the application never tries to open them as files.
    EXPECT_EQ(switches.forApplication, std::vector<std::string>{"tolm-markdown"});

    // A second dash, an added value and a different case each make the argument something else. It
    // is then passed on as a file relative to the current folder, while an argument that already
    // is a URI stays as it is.
    const auto lookalikes = parse({"--TolmMarkdownUITest", "-TolmMarkdownUITest=1", "-tolmmarkdownuitest",
                                   "/w/x.md", "tolmmarkdown://open?path=/w/x.md"});
    EXPECT_FALSE(lookalikes.uiTest);
    const std::string cwd = std::filesystem::current_path().string();
    // GLib does the percent-escaping, so the expectation holds if the current folder has a space
    // in its name. The string belongs to the caller and is freed below.
    const char* cwdURI = g_filename_to_uri(cwd.c_str(), nullptr, nullptr);
    const std::string base = std::string(cwdURI) + "/";
    g_free(const_cast<char*>(cwdURI));
    EXPECT_EQ(lookalikes.forApplication,
              (std::vector<std::string>{"tolm-markdown", base + "--TolmMarkdownUITest", base + "-TolmMarkdownUITest=1",
                                        base + "-tolmmarkdownuitest", "file:///w/x.md",
                                        "tolmmarkdown://open?path=/w/x.md"}));
}

using AppServicesTests = test::ServicesFixture;

TEST_F(AppServicesTests, AnOrdinaryRunUsesTheStandardStoreAndRecordsTheLaunch)
{
    const auto services = makeServices();
    EXPECT_EQ(services->defaults().suiteName(), platform::DefaultsStore::kStandardSuite);
    EXPECT_TRUE(services->analytics().isEnabled());
    ASSERT_EQ(sink->startedWith.size(), 1u);
    EXPECT_EQ(sink->startedWith[0], services->analytics().installationID());
    EXPECT_EQ(sink->names(), std::vector<std::string>{"appLaunched"});
    EXPECT_EQ(services->updates().status().get(), UpdateService::notConfiguredStatus());
}

TEST_F(AppServicesTests, AUITestRunHasItsOwnEmptySuiteAndSendsNothing)
{
    {
        // Sets up two traps in a scope of their own, so both stores are gone before the services
        // open theirs: a user's value in the standard suite, and a left-over value in the suite
        // named after this process id.
        platform::DefaultsStore standard;
        standard.set("readingFontSize", 21.0);
        platform::DefaultsStore leftOver(std::string(platform::DefaultsStore::kUITestSuitePrefix) + std::to_string(::getpid()));
        leftOver.set("readingFontSize", 19.0);
    }
    const auto services = makeServices({"-TolmMarkdownUITest", "-TolmMarkdownSkipOnboarding"});
    EXPECT_EQ(services->defaults().suiteName(),
              std::string(platform::DefaultsStore::kUITestSuitePrefix) + std::to_string(::getpid()));
    // The default shows both that the standard suite's 21 was not read and that the left-over 19
    // was cleared.
    EXPECT_EQ(services->preferences().readingFontSize().get(), PreferenceStore::kDefaultReadingFontSize);
    EXPECT_TRUE(services->preferences().hasCompletedOnboarding().get());
    // No sink is even made, which is stronger than one that stays silent.
    EXPECT_EQ(sinksMade, 0);
    EXPECT_FALSE(services->analytics().isEnabled());
    services->analytics().sessionStarted("empty", true);
    EXPECT_TRUE(sink->events.empty());

    platform::DefaultsStore standard;
    // The user's own store keeps its 21, and the skipped onboarding was recorded in the test suite
    // alone.
    EXPECT_EQ(standard.number("readingFontSize"), 21.0);
    EXPECT_FALSE(standard.contains("hasCompletedOnboarding"));
}

TEST_F(AppServicesTests, LaunchFilesComeBeforePendingOnesAndAreTakenOnce)
{
    const auto services = makeServices();
    services->receiveFileURLs({"/a.md", "/b.md"});
    // The delegate's pending list is shared by static access, not owned by these services, so
    // consuming must empty it as well.
    AppDelegate::pendingFileURLs().push_back("/c.md");
    int notified = 0;
    // Connected after the files arrive, so it counts changes made by consuming: one when the list
    // is emptied, and none when an empty list is consumed again.
    services->launchURLs().signalChanged().connect([&](const auto&) { ++notified; });

    EXPECT_EQ(services->consumeLaunchURLs(), (std::vector<std::filesystem::path>{"/a.md", "/b.md", "/c.md"}));
    EXPECT_TRUE(services->launchURLs().get().empty());
    EXPECT_TRUE(AppDelegate::pendingFileURLs().empty());
    EXPECT_TRUE(services->consumeLaunchURLs().empty());
    EXPECT_EQ(notified, 1);
}

TEST_F(AppServicesTests, NewWindowURLsAreTakenFirstInFirstOut)
{
    const auto services = makeServices();
    services->enqueueAdditionalURL("/A");
    services->enqueueAdditionalURL("/B");
    int notified = 0;
    services->additional().signalChanged().connect([&](const auto&) { ++notified; });
    EXPECT_EQ(services->dequeueAdditionalURL(), std::filesystem::path("/A"));
    EXPECT_EQ(services->dequeueAdditionalURL(), std::filesystem::path("/B"));
    EXPECT_EQ(services->dequeueAdditionalURL(), std::nullopt);
    // Two files were removed, so there are two notices; asking an empty queue returns nothing and
    // stays quiet.
    EXPECT_EQ(notified, 2);
}

TEST_F(AppServicesTests, TheFocusedSessionIsHeldWeaklyAndOnlyItsOwnWindowForgetsIt)
{
    const auto services = makeServices();
    auto first = std::make_shared<FakeFocusedSession>();
    auto second = std::make_shared<FakeFocusedSession>();
    int notified = 0;
    services->focusedSession().signalChanged().connect([&](const auto&) { ++notified; });

    services->setFocusedSession(first);
    services->setFocusedSession(first);
    // Setting the same session again still notifies, so listeners must cope with a notice that
    // brings no new session.
    EXPECT_EQ(notified, 2);
    // A window that closes late must not clear the focus another has taken, so detaching a session
    // that is not the focused one does nothing.
    services->detach(second.get());
    EXPECT_EQ(services->focusedSession().get().lock(), first);
    services->detach(first.get());
    EXPECT_EQ(services->focusedSession().get().lock(), nullptr);

    services->setFocusedSession(second);
    // This was the last strong reference. The services hold a weak one, so focus alone does not
    // keep a session alive.
    second.reset();
    EXPECT_EQ(services->focusedSession().get().lock(), nullptr);
}

TEST_F(AppServicesTests, BecomingActiveIsCoalescedAndNeverStartsTheFirstUsageSession)
{
    const auto services = makeServices();
    // Drops the launch event, so the checks below see activation events alone.
    sink->events.clear();
    services->applicationDidBecomeActive();
    services->applicationDidBecomeActive();
    // Two activations before the loop turns share one posted task.
    EXPECT_EQ(servicesScheduler.pendingCount(), 1u);
    servicesScheduler.runPosted();
    // No usage session has started yet, and becoming active may resume one but not begin the
    // first.
    EXPECT_TRUE(sink->events.empty());

    services->analytics().sessionStarted("folders", true);
    // Moves the clock past the idle limit, so the next activation counts as a new session.
    now += std::chrono::hours(1);
    services->applicationDidBecomeActive();
    servicesScheduler.runPosted();
    ASSERT_EQ(sink->names(), (std::vector<std::string>{"sessionStarted", "sessionStarted"}));
    EXPECT_EQ(sink->events[1].properties.at("session_entry"), usage::UsageValue::text("resume"));
    // The mode is read from the focused session at the time. There is none, so it is "empty", not
    // the "folders" reported earlier.
    EXPECT_EQ(sink->events[1].properties.at("workspace_mode"), usage::UsageValue::text("empty"));

    auto session = std::make_shared<FakeFocusedSession>();
    session->workspaceMode = "folders";
    services->setFocusedSession(session);
    now += std::chrono::hours(1);
    services->applicationDidBecomeActive();
    servicesScheduler.runPosted();
    ASSERT_EQ(sink->events.size(), 3u);
    EXPECT_EQ(sink->events[2].properties.at("workspace_mode"), usage::UsageValue::text("folders"));
}

TEST_F(AppServicesTests, ReadingAppearanceChangesReachTheAnalyticsWhileItLives)
{
    const auto services = makeServices();
    sink->events.clear();
    services->preferences().setReadingFontSize(20);
    // A change of appearance is reported after a delay, so nothing would be in the sink before
    // this step.
    servicesScheduler.advance(usage::UsageAnalytics::kAppearanceDelay);
    ASSERT_EQ(sink->names(), std::vector<std::string>{"featureUsed"});
    EXPECT_EQ(sink->events[0].properties.at("feature"), usage::UsageValue::text("reading_appearance"));
}

TEST_F(AppServicesTests, WorkScheduledByServicesThatAreGoneIsTakenBack)
{
    auto services = makeServices();
    services->applicationDidBecomeActive();
    services->preferences().setReadingFontSize(20);
    // One task comes from the activation and one from the delayed appearance report. Both must
    // leave with the services, or they would later run against objects that no longer exist.
    EXPECT_EQ(servicesScheduler.pendingCount(), 2u);
    services.reset();
    EXPECT_EQ(servicesScheduler.pendingCount(), 0u);
}

} // namespace
} // namespace tolm::services
