/*
 * Follows usage events from the decision whether a run may send at all to the JSON body a server
 * receives. The first tests call the transport's static functions and the event's own conversion
 * directly, with no network. The fixture then joins a recorder to a transport pointed at a
 * loopback server: the recorder checks and stamps events, the transport queues them, and the tests
 * read the batches that arrive. Delivery depends on order, since events recorded before the
 * transport is started are lost. Absence is proved indirectly, by sending a later, distinguishable
 * batch and checking that it comes first.
 */
#include "Usage/PostHogUsageTransport.hpp"
#include "Usage/UsageAnalytics.hpp"

#include "Platform/UUIDText.hpp"
#include "Support/LoopbackBatchServer.hpp"
#include "Support/ManualScheduler.hpp"

#include <gtest/gtest.h>

#include <glib.h>

#include <optional>
#include <string>

namespace tolm::usage {
namespace {

using namespace std::chrono_literals;
using test::LoopbackBatchServer;

constexpr char kToken[] = "phc_0123456789abcdefTOKEN";

// Sets an environment variable for one scope.
class ScopedEnvironment {
public:
    // A null value removes the variable for the scope, while an empty string leaves it set but
    // empty; the creation cases below use both. The name is kept as a pointer, so it must outlive
    // this object, as a string literal does.
    ScopedEnvironment(const char* name, const char* value) : name_(name)
    {
        // The old value is copied into a string before the change, because the pointer from
        // g_getenv may not survive a later g_setenv or g_unsetenv.
        if (const char* old = g_getenv(name)) previous_ = old;
        if (value != nullptr) {
            g_setenv(name, value, TRUE);
        } else {
            g_unsetenv(name);
        }
    }
    ~ScopedEnvironment()
    {
        // The optional tells a variable that was unset from one that was empty, so each is put
        // back as it was.
        if (previous_) {
            g_setenv(name_, previous_->c_str(), TRUE);
        } else {
            g_unsetenv(name_);
        }
    }

private:
    const char* name_;
    std::optional<std::string> previous_;
};

TEST(PostHogUsageTransport, CreatedOnlyWhenThisRunMaySend)
{
    const std::string defaultHost(PostHogUsageTransport::kDefaultHost);
    const struct {
        const char* token;
        const char* host;
        bool uiTestRun;
        const char* doNotTrack;
        // An empty optional means that create() must return null.
        std::optional<std::pair<std::string, std::string>> expected;  // token, host
    } cases[] = {
        {"phc_abc", "", false, nullptr, {{"phc_abc", defaultHost}}},
        {"  phc_abc\n", " \n\t", false, nullptr, {{"phc_abc", defaultHost}}},
        {"phc_abc", " https://analytics.example.org/ingest\n", false, nullptr,
         {{"phc_abc", "https://analytics.example.org/ingest"}}},
        {"phc_abc", "http://127.0.0.1:9", false, nullptr, {{"phc_abc", "http://127.0.0.1:9"}}},
        {"phc_abc", "http://analytics.example.org", false, nullptr, std::nullopt},
        {"phc_abc", "analytics.example.org", false, nullptr, std::nullopt},
        {"", "", false, nullptr, std::nullopt},
        {"   ", "", false, nullptr, std::nullopt},
        {"phc_$(POSTHOG_PROJECT_TOKEN)", "", false, nullptr, std::nullopt},
        {"$(POSTHOG_PROJECT_TOKEN)", "", false, nullptr, std::nullopt},
        {"phx_abc", "", false, nullptr, std::nullopt},
        {"PHC_abc", "", false, nullptr, std::nullopt},
        {"phc_abc", "", true, nullptr, std::nullopt},
        {"phc_abc", "", false, "1", std::nullopt},
        {"phc_abc", "", false, "0", {{"phc_abc", defaultHost}}},
        {"phc_abc", "", false, "", {{"phc_abc", defaultHost}}},
    };
    for (const auto& c : cases) {
        // The environment is the one way this value reaches create(), so it must be set before
        // that call. The object ends with each turn of the loop, which keeps one case's setting
        // out of the next.
        ScopedEnvironment doNotTrack("DO_NOT_TRACK", c.doNotTrack);
        platform::BundleInfo bundle;
        bundle.analyticsToken = c.token;
        bundle.analyticsHost = c.host;
        const auto transport = PostHogUsageTransport::create(bundle, c.uiTestRun);
        // ASSERT leaves the test on a mismatch, so the lines below cannot read an expected pair
        // that is not there.
        ASSERT_EQ(transport != nullptr, c.expected.has_value()) << "token '" << c.token << "' host '" << c.host << "'";
        if (transport) {
            EXPECT_EQ(transport->token(), c.expected->first);
            EXPECT_EQ(transport->host(), c.expected->second);
            // Creating a transport must not start it; that takes a separate call with the
            // installation identifier.
            EXPECT_FALSE(transport->started());
        }
    }
}

TEST(PostHogUsageTransport, ClientSettings)
{
    const auto configuration = PostHogUsageTransport::clientConfiguration(kToken, "https://eu.i.posthog.com", "ID");
    EXPECT_EQ(configuration.projectToken, kToken);
    EXPECT_EQ(configuration.host, "https://eu.i.posthog.com");
    EXPECT_EQ(configuration.personProfiles, platform::PostHogPersonProfiles::identifiedOnly);
    EXPECT_EQ(configuration.maxQueueSize, 200u);
    EXPECT_EQ(configuration.flushAt, 20u);
    EXPECT_EQ(configuration.flushInterval, 30s);
    EXPECT_FALSE(configuration.optOut);
    // ASSERT, because the next line calls the provider.
    ASSERT_TRUE(configuration.anonymousIdProvider);
    // The provider is offered a different identifier and must still answer with the one given to
    // clientConfiguration().
    EXPECT_EQ(configuration.anonymousIdProvider("0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0"), "ID");
    EXPECT_EQ(configuration.beforeSend.size(), 1u);
}

TEST(PostHogUsageTransport, FilterKeepsOnlyAllowListedNamesAndKeys)
{
    // The property is one that the filter lets through further down, so it must be the event's
    // name that gets this event dropped.
    const platform::PostHogEvent screen{"$screen", {{"feature", "copy"}}, platform::SystemTime{}};
    EXPECT_EQ(PostHogUsageTransport::beforeSend(screen), std::nullopt);
    EXPECT_EQ(PostHogUsageTransport::beforeSend({"$feature_flag_called", {}, platform::SystemTime{}}), std::nullopt);
    // This name has no dollar sign, which shows that unlisted names are refused too, not just
    // those with the prefix.
    EXPECT_EQ(PostHogUsageTransport::beforeSend({"screenViewed", {}, platform::SystemTime{}}), std::nullopt);

    // Three of the seven properties may pass: feature, action and heading_level. The time is five
    // seconds past the default one, so a filter that reset it would be noticed.
    const platform::PostHogEvent outgoing{"featureUsed",
                                {{"feature", "copy"},
                                 {"action", "code"},
                                 {"$lib", "posthog-ios"},
                                 {"$device_name", "laptop"},
                                 {"distinct_id", "someone"},
                                 {"path", "/home/user/secret.md"},
                                 {"heading_level", 2}},
                                platform::SystemTime{} + 5s};
    const auto filtered = PostHogUsageTransport::beforeSend(outgoing);
    ASSERT_TRUE(filtered);
    EXPECT_EQ(filtered->name, "featureUsed");
    EXPECT_EQ(filtered->timestamp, outgoing.timestamp);
    EXPECT_EQ(filtered->properties, (nlohmann::json{{"feature", "copy"}, {"action", "code"}, {"heading_level", 2}}));
}

TEST(UsageEvent, PackagePropertiesKeepEachKind)
{
    const UsageEvent event{"documentOpened",
                           {{"open_source", UsageValue::text("recent")},
                            {"event_schema_version", UsageValue::number(1)},
                            {"has_math", UsageValue::flag(false)}},
                           platform::SystemTime{}};
    const auto package = event.packageProperties();
    EXPECT_EQ(package, (nlohmann::json{{"open_source", "recent"}, {"event_schema_version", 1}, {"has_math", false}}));
    // The JSON library treats 1 and 1.0 as equal, so the comparison above would not notice an
    // integer turned into a floating-point number.
    EXPECT_TRUE(package.at("event_schema_version").is_number_integer());
    EXPECT_TRUE(package.at("has_math").is_boolean());
}

// The recorder and the transport as the application joins them, sending to
// a loopback server.
class UsageDeliveryTest : public ::testing::Test {
protected:
    // Clears the named store first, so an identifier saved under it by another test is not picked
    // up here.
    UsageDeliveryTest() : defaults("usage-delivery-tests") { defaults.removeAll(); }

    // As the application does it: no transport, hence no sink, when this run
    // must not send.
    void makeRecorder(const std::string& token = kToken, bool uiTestRun = false)
    {
        std::shared_ptr<PostHogUsageTransport> created = PostHogUsageTransport::create(loopbackBundle(token), uiTestRun);
        // This pointer owns nothing. The local shared pointer ends with this function, so the
        // transport lives on through the recorder it was handed to.
        transport = created.get();
        recorder = std::make_unique<UsageAnalytics>(
            defaults, UsageEnvironment{"1.4", "88", "stable", "12.0", "x86_64", "de"}, [this] { return now; },
            created, scheduler);
        recorder->setEnabled(true);
        if (transport != nullptr) {
            // The transport gets the recorder's own identifier, which is why distinct_id and
            // installation_id agree in the delivered events.
            transport->start(recorder->installationID());
        }
    }

    platform::BundleInfo loopbackBundle(const std::string& token = kToken) const
    {
        platform::BundleInfo bundle;
        bundle.analyticsToken = token;
        bundle.analyticsHost = server.url();
        return bundle;
    }

    void recordFeatureUses(int count)
    {
        for (int i = 0; i < count; ++i) {
            // The clock moves before each event, so the n-th use is stamped n seconds after the
            // starting time.
            now += 1s;
            recorder->featureUsed("copy", "code", "menu");
        }
    }

    // Declared first, so the variable is unset before anything else is built and restored last.
    // Were it set to 1 on the machine running the tests, no transport would be created.
    ScopedEnvironment trackingAllowed{"DO_NOT_TRACK", nullptr};
    LoopbackBatchServer server;
    platform::DefaultsStore defaults;
    platform::SystemTime now = std::chrono::sys_days(std::chrono::year(2026) / 3 / 1) + 9h;
    // Null when create() refused, so a test must check it before use where sending is not certain.
    PostHogUsageTransport* transport = nullptr;
    test::ManualScheduler scheduler;
    // Declared last and so destroyed first, while the clock, store and scheduler it was given
    // still exist.
    std::unique_ptr<UsageAnalytics> recorder;
};

TEST_F(UsageDeliveryTest, SendsCheckedEventsInBatchesOfTwenty)
{
    makeRecorder();
    ASSERT_NE(transport, nullptr);
    EXPECT_TRUE(transport->started());
    // The first request holding all twenty shows that none left before.
    recorder->sessionStarted("empty", true);
    // One session start and 19 uses make 20 events, the flushAt value checked in ClientSettings,
    // so the batch leaves without waiting for the 30 s interval.
    recordFeatureUses(19);
    ASSERT_TRUE(server.waitForRequests(1));
    const auto body = server.requests()[0].json();
    EXPECT_EQ(body.at("api_key"), kToken);
    const auto& batch = body.at("batch");
    ASSERT_EQ(batch.size(), 20u);
    EXPECT_EQ(batch[0].at("event"), "sessionStarted");
    EXPECT_EQ(batch[0].at("properties").at("session_entry"), "cold_start");
    for (const auto& event : batch) {
        const auto& properties = event.at("properties");
        EXPECT_EQ(properties.at("distinct_id"), recorder->installationID());
        EXPECT_EQ(properties.at("installation_id"), recorder->installationID());
        EXPECT_EQ(properties.at("$process_person_profile"), false);
        EXPECT_EQ(properties.at("event_schema_version"), 1);
        EXPECT_EQ(event.at("timestamp"), properties.at("occurred_at"));
        // Apart from the two keys named here, whatever arrives must be on the schema's list, so a
        // property added on the way out fails the test.
        for (const auto& [key, value] : properties.items()) {
            EXPECT_TRUE(UsageEventSchema::isAllowedPropertyKey(key) || key == "distinct_id"
                        || key == "$process_person_profile")
                << key;
        }
    }
    EXPECT_EQ(batch[19].at("event"), "featureUsed");
    // The session start has index 0 at 09:00:00, so index 19 is the nineteenth use, 19 seconds
    // later.
    EXPECT_EQ(batch[19].at("timestamp"), "2026-03-01T09:00:19.000Z");
}

TEST_F(UsageDeliveryTest, NothingIsSentBeforeStart)
{
    // Built by hand, because makeRecorder() would start the transport at once.
    std::shared_ptr<PostHogUsageTransport> unstarted = PostHogUsageTransport::create(loopbackBundle(), false);
    UsageAnalytics early(defaults, UsageEnvironment{"1.4", "88", "stable", "12.0", "x86_64", "de"},
                         [this] { return now; }, unstarted, scheduler);
    early.setEnabled(true);
    early.appLaunched();
    // 25 is more than a batch of 20, so events that were sent or queued despite the missing start
    // would show up as a "copy" batch.
    for (int i = 0; i < 25; ++i) early.featureUsed("copy", "code", "menu");

    // Neither sent nor queued: the first batch after start holds only later events.
    unstarted->start(early.installationID());
    for (int i = 0; i < 20; ++i) early.featureUsed("print", "requested", "menu");
    ASSERT_TRUE(server.waitForRequests(1));
    const auto body = server.requests()[0].json();
    for (const auto& event : body.at("batch")) {
        // at() throws when the key is missing, so a leftover launch event, which has no feature,
        // would fail the test as well.
        EXPECT_EQ(event.at("properties").at("feature"), "print");
    }
}

TEST_F(UsageDeliveryTest, NothingIsSentWithoutATokenUnderUITestsOrWithDoNotTrack)
{
    const struct {
        const char* token;
        bool uiTestRun;
        const char* doNotTrack;
    } cases[] = {
        {"", false, nullptr},
        {"phc_$(POSTHOG_PROJECT_TOKEN)", false, nullptr},
        {kToken, true, nullptr},
        {kToken, false, "1"},
    };
    for (const auto& c : cases) {
        // Each turn restores the unset state made by the fixture, so the makeRecorder() after the
        // loop can create a transport again.
        ScopedEnvironment doNotTrack("DO_NOT_TRACK", c.doNotTrack);
        makeRecorder(c.token, c.uiTestRun);
        // A null transport must leave the recorder without a sink, and the calls below must cope
        // with that.
        EXPECT_EQ(recorder->sink(), nullptr);
        recorder->appLaunched();
        recorder->sessionStarted("empty", true);
        recordFeatureUses(25);
    }
    // Had any of them sent, its "copy" batch would have come before this one.
    makeRecorder();
    for (int i = 0; i < 20; ++i) recorder->featureUsed("print", "requested", "menu");
    ASSERT_TRUE(server.waitForRequests(1));
    // json() is a fresh value: keep it alive for the loop.
    const auto body = server.requests()[0].json();
    for (const auto& event : body.at("batch")) {
        EXPECT_EQ(event.at("properties").at("feature"), "print");
    }
}

TEST_F(UsageDeliveryTest, StartsOnceWithTheInstallationUUID)
{
    defaults.set("usage.installationID", "6b29fc40-ca47-1067-b31d-00dd010662da");
    makeRecorder();
    // A second start with another identifier must change nothing; the fixture has already started
    // the transport.
    transport->start("0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0");
    recordFeatureUses(20);
    ASSERT_TRUE(server.waitForRequests(1));
    const auto body = server.requests()[0].json();
    ASSERT_EQ(body.at("batch").size(), 20u);
    // The stored identifier is in lower case and the transport sends it in upper case.
    EXPECT_EQ(body.at("batch")[0].at("properties").at("distinct_id"), "6B29FC40-CA47-1067-B31D-00DD010662DA");
}

TEST_F(UsageDeliveryTest, AnUnreadableInstallationIdentifierGetsARandomOne)
{
    const auto unusual = PostHogUsageTransport::create(loopbackBundle(), false);
    unusual->start("not a uuid");
    // Events go straight to the transport here, with no recorder, so the identifier that arrives
    // can come from the transport alone.
    for (int i = 0; i < 20; ++i) unusual->send({"featureUsed", {}, now});
    ASSERT_TRUE(server.waitForRequests(1));
    // Plain auto copies the value out before the temporary JSON document is destroyed at the end
    // of the statement.
    const auto distinctID = server.requests()[0].json().at("batch")[0].at("properties").at("distinct_id");
    EXPECT_TRUE(platform::isUUIDText(distinctID.get<std::string>())) << distinctID;
}

} // namespace
} // namespace tolm::usage
