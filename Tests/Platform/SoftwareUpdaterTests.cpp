/*
 * Tests the reader of signed update feeds, then the updater that fetches such a feed over TLS from
 * a loopback server. The feed tests call the reader directly. The updater tests share a fixture
 * whose delegate and fake user interface record what they are told; each starts a check, turns the
 * main loop until a condition holds and compares the records. TestKey signs the served feeds, and
 * its public half goes into the updater's configuration, so a feed signed with another seed must
 * be refused.
 */
#include "Platform/Base64.hpp"
#include "Platform/SoftwareUpdater.hpp"
#include "Platform/UpdateFeed.hpp"
#include "Support/FakeUpdaterUserInterface.hpp"
#include "Support/LoopbackBatchServer.hpp"

#include <gtest/gtest.h>

#include <nettle/eddsa.h>

#include <array>
#include <string>
#include <vector>

namespace tolm::platform {
namespace {

using test::FakeUpdaterUserInterface;
using test::LoopbackBatchServer;

// A signing key for tests only.
struct TestKey {
    std::array<std::uint8_t, ED25519_KEY_SIZE> secret{};
    // Derived from secret in the constructor; signing needs both halves of the same pair.
    std::array<std::uint8_t, ED25519_KEY_SIZE> open{};

    explicit TestKey(std::uint8_t seed)
    {
        for (std::size_t index = 0; index < secret.size(); ++index) {
            // Every byte depends on the seed, so the seeds used here give different keys: seed 1
            // yields 1, 8, 15 and so on up to 218 at index 31.
            secret[index] = static_cast<std::uint8_t>(seed + index * 7);
        }
        ed25519_sha512_public_key(open.data(), secret.data());
    }

    std::string publicKey() const { return encodeBase64(DefaultsData(open.begin(), open.end())); }

    // Signs the raw payload bytes, not their Base64 form, and wraps both as Base64 strings in one
    // JSON object. The payload need not be valid JSON, which lets tests sign nonsense properly.
    std::string feed(const std::string& payload) const
    {
        std::array<std::uint8_t, ED25519_SIGNATURE_SIZE> signature{};
        ed25519_sha512_sign(open.data(), secret.data(), payload.size(),
                            reinterpret_cast<const std::uint8_t*>(payload.data()), signature.data());
        return nlohmann::json{{"payload", encodeBase64(DefaultsData(payload.begin(), payload.end()))},
                              {"signature", encodeBase64(DefaultsData(signature.begin(), signature.end()))}}
            .dump();
    }
};

// The payload of a feed, still unsigned. The version stays 2.4 because tests vary only the build
// and the page.
std::string item(const std::string& build, const std::string& page = "https://example.org/releases/2.4")
{
    return nlohmann::json{{"build", build}, {"version", "2.4"}, {"releasePage", page}}.dump();
}

TEST(UpdateFeed, OnlyAFeedSignedWithTheBuildsKeyIsRead)
{
    const TestKey key(1);
    const TestKey other(2);
    EXPECT_EQ(UpdateFeed::read(key.feed(item("240")), key.publicKey()),
              (AvailableUpdate{"240", "2.4", "https://example.org/releases/2.4"}));

    std::string tampered = key.feed(item("240"));
    auto envelope = nlohmann::json::parse(tampered);
    // Swaps the payload for "{}" but keeps the signature made for the original item.
    envelope["payload"] = encodeBase64(DefaultsData{'{', '}'});
    // The rows fail for different reasons: wrong signer, altered payload, a page that is not
    // https, an empty build, a payload that is no object or no JSON, an envelope without fields,
    // an empty text, one byte too many, and public keys that do not decode or hold 31 bytes
    // instead of 32.
    const std::vector<std::pair<std::string, std::string>> refused{
        {other.feed(item("240")), key.publicKey()},
        {envelope.dump(), key.publicKey()},
        {key.feed(item("240", "http://example.org/2.4")), key.publicKey()},
        {key.feed(item("240", "file:///bin/sh")), key.publicKey()},
        {key.feed(item("")), key.publicKey()},
        {key.feed("[1]"), key.publicKey()},
        {key.feed("not json"), key.publicKey()},
        {"{}", key.publicKey()},
        {"", key.publicKey()},
        {std::string(UpdateFeed::kMaximumBytes + 1, ' '), key.publicKey()},
        {key.feed(item("240")), "not base64"},
        {key.feed(item("240")), encodeBase64(DefaultsData(31, 1))},
    };
    for (const auto& [feed, publicKey] : refused) {
        // Cut to 80 characters because one of the feeds is longer than kMaximumBytes.
        EXPECT_FALSE(UpdateFeed::read(feed, publicKey).has_value()) << feed.substr(0, 80);
    }
}

TEST(UpdateFeed, BuildsCompareAsNumbersPieceByPiece)
{
    struct Case {
        const char* candidate;
        const char* running;
        bool newer;
    };
    // As text "10" would sort before "9", so the first two rows need number comparison. A missing
    // piece counts as zero: 2.4.0 is not newer than 2.4, but 2.4.1 is. With an empty running
    // build, 7 is newer.
    const std::vector<Case> cases{
        {"10", "9", true}, {"9", "10", false}, {"2.4.1", "2.4", true}, {"2.4.0", "2.4", false},
        {"7", "7", false}, {"7", "", true},    {"beta", "7", true},   {"beta", "beta", false},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(UpdateFeed::isNewerBuild(testCase.candidate, testCase.running), testCase.newer)
            << testCase.candidate << " over " << testCase.running;
    }
}

// Records what the updater tells the program, and answers as the update service would.
class RecordingDelegate : public UpdaterDelegate {
public:
    bool supportsGentleScheduledUpdateReminders() const override { return true; }
    bool shouldHandleShowingScheduledUpdate(const AvailableUpdate&, bool immediateFocus) override
    {
        // Takes on the showing only when the update comes up in focus; otherwise it is left as a
        // reminder.
        return immediateFocus;
    }
    void willHandleShowingUpdate(bool handle, const AvailableUpdate& update, const UpdateState& state) override
    {
        // One string for each call, such as "remind 240 scheduled", so a test can compare order
        // and arguments in one vector.
        calls.push_back(std::string(handle ? "show " : "remind ") + update.build +
                        (state.userInitiated ? " user" : " scheduled"));
    }
    void didReceiveUserAttention(const AvailableUpdate&) override { calls.emplace_back("attention"); }
    void didMakeChoice(UpdateChoice choice, const AvailableUpdate&) override
    {
        calls.emplace_back(choice == UpdateChoice::install ? "install" : choice == UpdateChoice::skip ? "skip" : "dismiss");
    }
    void willFinishUpdateSession() override { calls.emplace_back("finish"); }
    bool mayPerformUpdateCheck() override { return true; }

    std::vector<std::string> calls;
};

class SoftwareUpdaterTests : public ::testing::Test {
protected:
    void SetUp() override
    {
        GError* error = nullptr;
        // The same self-signed file serves as the server's certificate and as the trust database,
        // so the connection verifies only for an updater that is given that database.
        certificate = g_tls_certificate_new_from_file(TOLM_TEST_SOURCE_DIR "/Fixtures/loopback-self-signed.pem", &error);
        ASSERT_NE(certificate, nullptr) << error->message;
        trusted = g_tls_file_database_new(TOLM_TEST_SOURCE_DIR "/Fixtures/loopback-self-signed.pem", &error);
        ASSERT_NE(trusted, nullptr) << error->message;
        server = std::make_unique<LoopbackBatchServer>(0, certificate);
        server->replyWith(key.feed(item("240")));
    }

    void TearDown() override
    {
        // The updater goes before the server it talks to and the database it was configured with.
        // This also runs after a failed SetUp, where the members may still be null; reset and
        // g_clear_object both accept that.
        updater.reset();
        server.reset();
        g_clear_object(&trusted);
        g_clear_object(&certificate);
    }

    // The default build 239 is one below the served 240, so an update is found; passing "240"
    // makes the program up to date. Without trustServer no database is set and the self-signed
    // certificate is refused.
    void makeUpdater(bool trustServer = true, const std::string& runningBuild = "239")
    {
        UpdaterConfiguration configuration;
        configuration.feedURL = server->url("https") + "/feed.json";
        configuration.publicKey = key.publicKey();
        configuration.runningBuild = runningBuild;
        configuration.tlsDatabase = trustServer ? trusted : nullptr;
        // The new updater is constructed before the assignment destroys the previous one, so both
        // exist for a moment.
        updater = std::make_unique<SoftwareUpdater>(configuration, delegate, ui);
    }

    bool waitForSessionEnd()
    {
        // Holds already while no session is running, so call it only after starting a check.
        return test::spinUntil([&] { return !updater->sessionInProgress(); }, std::chrono::seconds(10));
    }

    bool waitFor(const std::function<bool()>& condition)
    {
        return test::spinUntil(condition, std::chrono::seconds(10));
    }

    const TestKey key{3};
    GTlsCertificate* certificate = nullptr;
    GTlsDatabase* trusted = nullptr;
    std::unique_ptr<LoopbackBatchServer> server;
    RecordingDelegate delegate;
    FakeUpdaterUserInterface ui;
    // Declared last and therefore destroyed first, ahead of the delegate and the user interface it
    // reports to.
    std::unique_ptr<SoftwareUpdater> updater;
};

TEST_F(SoftwareUpdaterTests, AScheduledUpdateWaitsForTheUserThenOpensItsReleasePage)
{
    makeUpdater();
    updater->checkInBackground();
    ASSERT_TRUE(waitFor([&] { return !delegate.calls.empty(); }));
    EXPECT_EQ(delegate.calls, std::vector<std::string>{"remind 240 scheduled"});
    // The reminder keeps the session open until the user reacts.
    EXPECT_TRUE(updater->sessionInProgress());
    ASSERT_EQ(server->requests().size(), 1u);
    EXPECT_EQ(server->requests()[0].method, "GET");
    EXPECT_EQ(server->requests()[0].path, "/feed.json");

    // The reminder's "View Update": shown at once, without asking the feed again.
    updater->checkForUpdates();
    EXPECT_EQ(delegate.calls, (std::vector<std::string>{"remind 240 scheduled", "show 240 user", "attention"}));
    ASSERT_EQ(ui.offered.size(), 1u);
    ui.answer(UpdateChoice::install);
    // A second answer to the same offer must have no effect.
    ui.answer(UpdateChoice::skip);
    EXPECT_EQ(ui.openedPages, std::vector<std::string>{"https://example.org/releases/2.4"});
    EXPECT_EQ(delegate.calls.back(), "finish");
    // The three calls above, the choice and the finish make five, which leaves no room for a
    // second choice.
    EXPECT_EQ(delegate.calls.size(), 5u);
    EXPECT_FALSE(updater->sessionInProgress());
    EXPECT_EQ(server->requests().size(), 1u);
}

TEST_F(SoftwareUpdaterTests, AnUpdateFoundInFocusIsShownAndASkippedBuildIsNotOfferedAgain)
{
    ui.active = true;
    makeUpdater();
    updater->checkInBackground();
    ASSERT_TRUE(waitFor([&] { return !ui.offered.empty(); }));
    EXPECT_EQ(delegate.calls, std::vector<std::string>{"show 240 scheduled"});
    ui.answer(UpdateChoice::skip);
    EXPECT_FALSE(updater->sessionInProgress());

    updater->checkForUpdates();
    ASSERT_TRUE(waitForSessionEnd());
    // Build 240 is still newer than 239, but it was skipped, so even a check the user starts
    // reports being up to date.
    EXPECT_EQ(ui.upToDate, 1);
    EXPECT_EQ(ui.offered.size(), 1u);
    EXPECT_TRUE(ui.openedPages.empty());
}

TEST_F(SoftwareUpdaterTests, AUserStartedCheckSaysWhenItIsUpToDate)
{
    makeUpdater(true, "240");
    updater->checkForUpdates();
    ASSERT_TRUE(waitForSessionEnd());
    EXPECT_EQ(ui.upToDate, 1);
    EXPECT_EQ(delegate.calls, std::vector<std::string>{"finish"});

    updater->checkInBackground();
    ASSERT_TRUE(waitForSessionEnd());
    // Still 1 from the first check: a background check that finds nothing says nothing.
    EXPECT_EQ(ui.upToDate, 1);
}

TEST_F(SoftwareUpdaterTests, AFailedCheckIsToldOnlyToTheUserWhoAskedForIt)
{
    struct Case {
        const char* name;
        bool trustServer;
        guint status;
        std::string feed;
    };
    // Apart from the foreign signature and the oversized answer, the rows serve a properly signed
    // feed, so only the certificate or the status can cause the failure.
    const std::vector<Case> cases{
        {"untrusted certificate", false, SOUP_STATUS_OK, key.feed(item("240"))},
        {"server error", true, SOUP_STATUS_NOT_FOUND, key.feed(item("240"))},
        {"foreign signature", true, SOUP_STATUS_OK, TestKey(9).feed(item("240"))},
        {"redirect", true, SOUP_STATUS_FOUND, key.feed(item("240"))},
        {"endless answer", true, SOUP_STATUS_OK, std::string(UpdateFeed::kMaximumBytes * 4, 'x')},
    };
    for (const auto& testCase : cases) {
        // Assigned in place, so the object the updaters refer to stays the same while its records
        // start empty.
        ui = FakeUpdaterUserInterface();
        server->replyWith(testCase.feed);
        makeUpdater(testCase.trustServer);

        server->respondWith({testCase.status});
        updater->checkInBackground();
        ASSERT_TRUE(waitForSessionEnd()) << testCase.name;
        EXPECT_TRUE(ui.failures.empty()) << testCase.name;

        server->respondWith({testCase.status});
        updater->checkForUpdates();
        ASSERT_TRUE(waitForSessionEnd()) << testCase.name;
        EXPECT_EQ(ui.failures.size(), 1u) << testCase.name;
        EXPECT_TRUE(ui.offered.empty()) << testCase.name;
    }
}

TEST_F(SoftwareUpdaterTests, AnUpdaterGoneBeforeItsAnswerDoesNothing)
{
    makeUpdater();
    updater->checkForUpdates();
    // The main loop has not turned since the check began, so the answer cannot have been handled
    // yet.
    updater.reset();

    // A later updater's whole check ends after the gone one's cancelled
    // request has come back: all that was told is the later one's answer.
    makeUpdater(true, "240");
    updater->checkForUpdates();
    ASSERT_TRUE(waitForSessionEnd());
    // A single "finish" belongs to the second updater; the first, running 239, would have offered
    // build 240.
    EXPECT_EQ(delegate.calls, std::vector<std::string>{"finish"});
    EXPECT_EQ(ui.upToDate, 1);
    EXPECT_TRUE(ui.offered.empty());
    EXPECT_TRUE(ui.failures.empty());
}

} // namespace
} // namespace tolm::platform
