/*
 * Checks how the update service decides whether a build is configured for updates, and how it
 * keeps a reminder for an update that the updater does not show itself. The first fixture gives
 * the service a factory that counts and records what it is asked to make, so a test can tell
 * whether an updater was made and with which feed, key and build. The reminder tests call the
 * service's delegate methods directly and then read its reminder properties.
 */
#include "Services/UpdateService.hpp"
#include "Support/FakeUpdaterUserInterface.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tolm::services {
namespace {

using platform::AvailableUpdate;
using platform::UpdateChoice;
using platform::UpdateState;

const std::string kKey = "MCowBQYDK2VwAyEAqwertyuiopasdfghjkl=";  // 32 characters or more

class UpdateServiceTests : public ::testing::Test {
protected:
    // The configuration is copied into the fixture because the service made in configured() is
    // gone by the time a test looks at the recorded values.
    UpdateService::UpdaterFactory factory()
    {
        return [this](const platform::UpdaterConfiguration& configuration, platform::UpdaterDelegate& delegate) {
            ++updatersMade;
            made = configuration;
            return std::make_unique<platform::SoftwareUpdater>(configuration, delegate, ui);
        };
    }

    // Takes the presence of a controller as the answer and checks that the status agrees with it,
    // so each table row tests both.
    bool configured(const std::string& feed, const std::string& key)
    {
        UpdateService service(factory());
        service.configure(platform::BundleInfo{"1.0", "7", feed, key, "", ""});
        const bool result = service.controller() != nullptr;
        EXPECT_EQ(service.status().get(),
                  result ? UpdateService::configuredStatus() : UpdateService::notConfiguredStatus());
        return result;
    }

    test::FakeUpdaterUserInterface ui;
    int updatersMade = 0;
    platform::UpdaterConfiguration made;
};

TEST_F(UpdateServiceTests, OnlyAnHTTPSFeedAndARealKeyConfigureTheBuild)
{
    EXPECT_TRUE(configured("https://updates.example.org/feed.json", kKey));
    EXPECT_EQ(made.feedURL, "https://updates.example.org/feed.json");
    EXPECT_EQ(made.publicKey, kKey);
    EXPECT_EQ(made.runningBuild, "7");

    struct Case {
        std::string feed;
        std::string key;
    };
    // The scheme must stand in lower case at the very start of the feed. The word placeholder is
    // refused in lower, upper and mixed case, whether in the host, the path or the key.
    const std::vector<Case> refused{
        {"", kKey},
        {"HTTPS://updates.example.org/feed.json", kKey},
        {"http://updates.example.org/feed.json", kKey},
        {" https://updates.example.org/feed.json", kKey},
        {"https://updates.example.org/PlaceHolder.json", kKey},
        {"https://placeholder.example.org/feed.json", kKey},
        {"https://updates.example.org/feed.json", ""},
        {"https://updates.example.org/feed.json", "PLACEHOLDER-" + kKey},
        {"https://updates.example.org/feed.json", std::string(31, 'k')},
        // 30 letters and an "e" with a combining accent: 32 code points, 31 characters.
        {"https://updates.example.org/feed.json", std::string(30, 'k') + "e\u0301"},
    };
    for (const auto& testCase : refused) {
        EXPECT_FALSE(configured(testCase.feed, testCase.key)) << testCase.feed << " " << testCase.key;
    }
    // The limit counts characters as a reader sees them: 31 letters plus an accented e are enough,
    // being 32 characters made of 33 code points and 34 bytes.
    EXPECT_TRUE(configured("https://updates.example.org/feed.json", std::string(32, 'k')));
    EXPECT_TRUE(configured("https://updates.example.org/feed.json", std::string(31, 'k') + "e\u0301"));
}

TEST_F(UpdateServiceTests, AnUnconfiguredBuildContactsNothingAndSaysWhatToDo)
{
    UpdateService service(factory());
    int notified = 0;
    service.status().signalChanged().connect([&](const auto&) { ++notified; });
    service.configure(platform::BundleInfo{});
    // Configuring with an empty bundle leaves the status at its starting value, so no change is
    // signalled.
    EXPECT_EQ(notified, 0);
    EXPECT_EQ(service.checkForUpdates(), UpdateService::notConfiguredInstruction());
    EXPECT_EQ(service.checkForUpdates(), UpdateService::notConfiguredInstruction());
    EXPECT_EQ(updatersMade, 0);
    EXPECT_NE(UpdateService::notConfiguredInstruction().find("HTTPS"), std::string::npos);
}

class ReminderTests : public ::testing::Test {
protected:
    // The first argument tells whether the updater shows the update itself; false leaves it to the
    // service, which turns it into the reminder.
    void remind(const AvailableUpdate& update) { service.willHandleShowingUpdate(false, update, UpdateState{false}); }

    UpdateService service;
    const AvailableUpdate v24{"240", "2.4", "https://example.org/2.4"};
    const AvailableUpdate v25{"250", "2.5", "https://example.org/2.5"};
};

TEST_F(ReminderTests, AScheduledUpdateOutOfFocusBecomesTheReminder)
{
    EXPECT_TRUE(service.supportsGentleScheduledUpdateReminders());
    // The second argument is the focus: without it the answer is false and the update is left for
    // the reminder, with it the updater may show the update.
    EXPECT_FALSE(service.shouldHandleShowingScheduledUpdate(v24, false));
    EXPECT_TRUE(service.shouldHandleShowingScheduledUpdate(v24, true));
    remind(v24);
    EXPECT_EQ(service.reminderVersion().get(), "Tolm Markdown 2.4 is ready");
    EXPECT_EQ(service.reminderBuild().get(), "240");

    // Opening it is a user-initiated check: the updater shows the update itself.
    service.willHandleShowingUpdate(true, v24, UpdateState{true});
    EXPECT_EQ(service.reminderVersion().get(), std::nullopt);
    EXPECT_EQ(service.reminderBuild().get(), std::nullopt);
}

TEST_F(ReminderTests, DismissingTheUpdatersPromptKeepsTheReminderPastTheSessionsEnd)
{
    service.didMakeChoice(UpdateChoice::dismiss, v24);
    // Dismissing the prompt sets a flag that outlasts one end of a session: the first
    // willFinishUpdateSession() uses it up and keeps the reminder, the second finds it cleared and
    // removes the reminder.
    EXPECT_TRUE(service.preserveReminderUntilUpdateSessionEnds());
    EXPECT_EQ(service.reminderVersion().get(), "Tolm Markdown 2.4 is ready");
    service.willFinishUpdateSession();
    EXPECT_FALSE(service.preserveReminderUntilUpdateSessionEnds());
    EXPECT_EQ(service.reminderBuild().get(), "240");
    // The next end of a session clears it.
    service.willFinishUpdateSession();
    EXPECT_EQ(service.reminderBuild().get(), std::nullopt);

    service.didMakeChoice(UpdateChoice::dismiss, v24);
    service.didMakeChoice(UpdateChoice::skip, v24);
    EXPECT_FALSE(service.preserveReminderUntilUpdateSessionEnds());
    EXPECT_EQ(service.reminderBuild().get(), std::nullopt);

    remind(v24);
    service.didReceiveUserAttention(v24);
    EXPECT_EQ(service.reminderBuild().get(), std::nullopt);
}

TEST_F(ReminderTests, ADismissedBuildStaysHiddenUntilTheAppQuits)
{
    int notified = 0;
    service.reminderVersion().signalChanged().connect([&](const auto&) { ++notified; });
    service.dismissReminder();
    EXPECT_EQ(notified, 0);

    remind(v24);
    service.dismissReminder();
    // The set holds builds, not display versions, so 240 is remembered and not 2.4. A newer build
    // is therefore still announced.
    EXPECT_EQ(service.dismissedVersionsThisSession(), std::set<std::string>{"240"});
    EXPECT_EQ(service.reminderVersion().get(), std::nullopt);
    remind(v24);
    service.didMakeChoice(UpdateChoice::dismiss, v24);
    EXPECT_EQ(service.reminderVersion().get(), std::nullopt);
    // One signal for the reminder appearing and one for its dismissal; the repeated reminder and
    // the dismissed prompt add none, since the property stays empty.
    EXPECT_EQ(notified, 2);

    remind(v25);
    EXPECT_EQ(service.reminderVersion().get(), "Tolm Markdown 2.5 is ready");
}

} // namespace
} // namespace tolm::services
