#include "Platform/GObjectPtr.hpp"
#include "Platform/PostHogClient.hpp"
#include "Platform/UUIDText.hpp"

#include "Support/LogCapture.hpp"
#include "Support/LoopbackBatchServer.hpp"
#include "Support/ManualScheduler.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace tolm::platform {
namespace {

using namespace std::chrono_literals;
using test::LoopbackBatchServer;

constexpr char kToken[] = "phc_TestProjectToken";
constexpr char kInstallation[] = "6B29FC40-CA47-1067-B31D-00DD010662DA";

PostHogConfiguration configurationFor(const LoopbackBatchServer& server)
{
    PostHogConfiguration configuration;
    configuration.projectToken = kToken;
    configuration.host = server.url();
    configuration.maxQueueSize = 200;
    configuration.flushAt = 20;
    configuration.flushInterval = 1h;
    configuration.anonymousIdProvider = [](const std::string&) { return std::string(kInstallation); };
    return configuration;
}

std::unique_ptr<PostHogClient> makeClient(PostHogConfiguration configuration, Scheduler* scheduler = nullptr)
{
    auto client = PostHogClient::create(std::move(configuration), scheduler);
    EXPECT_NE(client, nullptr);
    return client;
}

void captureNamed(PostHogClient& client, const std::string& name)
{
    client.capture(name, std::nullopt, {{"feature", "copy"}}, SystemTime{} + 1000h + 250ms);
}

// Events prefix0, prefix1, ...
void captureSeries(PostHogClient& client, const std::string& prefix, int count)
{
    for (int i = 0; i < count; ++i) {
        captureNamed(client, prefix + std::to_string(i));
    }
}

// What the client itself logged.
std::vector<std::string> clientMessages(const test::LogCapture& logs)
{
    std::vector<std::string> messages;
    for (const auto& entry : logs.messages()) {
        if (entry.category == "analytics") messages.push_back(entry.message);
    }
    return messages;
}

std::vector<std::string> eventNames(const test::ReceivedRequest& request)
{
    std::vector<std::string> names;
    const auto body = request.json();
    for (const auto& event : body.at("batch")) {
        names.push_back(event.at("event").get<std::string>());
    }
    return names;
}

TEST(PostHogClient, SendsOneBatchWhenTheThresholdIsReached)
{
    LoopbackBatchServer server;
    auto configuration = configurationFor(server);
    configuration.flushAt = 3;
    test::ManualScheduler scheduler;
    auto client = makeClient(configuration, &scheduler);
    EXPECT_EQ(client->anonymousId(), kInstallation);

    // The first request holding all three shows that none left before.
    captureNamed(*client, "first");
    captureNamed(*client, "second");
    client->capture("third", std::nullopt, {{"heading_level", 2}, {"recoverable", true}},
                    SystemTime{} + 1000h + 250ms);
    ASSERT_TRUE(server.waitForRequests(1));
    const auto request = server.requests()[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/batch/");
    EXPECT_EQ(request.contentType, "application/json");
    const auto body = request.json();
    EXPECT_EQ(body.at("api_key"), kToken);
    ASSERT_EQ(body.at("batch").size(), 3u);
    EXPECT_EQ(eventNames(request), (std::vector<std::string>{"first", "second", "third"}));
    std::set<std::string> uuids;
    for (const auto& event : body.at("batch")) {
        uuids.insert(event.at("uuid").get<std::string>());
        EXPECT_TRUE(isUUIDText(event.at("uuid").get<std::string>())) << event.at("uuid");
    }
    EXPECT_EQ(uuids.size(), 3u);
    const nlohmann::json expectedThird{
        {"uuid", body.at("batch")[2].at("uuid")},
        {"event", "third"},
        {"timestamp", "1970-02-11T16:00:00.250Z"},
        {"properties",
         {{"heading_level", 2}, {"recoverable", true}, {"distinct_id", kInstallation}, {"$process_person_profile", false}}},
    };
    EXPECT_EQ(body.at("batch")[2], expectedThird);

    // Delivered events are not sent again: neither by a timed send nor with
    // the next batch.
    scheduler.advance(2h);
    captureSeries(*client, "next", 3);
    ASSERT_TRUE(server.waitForRequests(2));
    EXPECT_EQ(eventNames(server.requests()[1]), (std::vector<std::string>{"next0", "next1", "next2"}));
}

TEST(PostHogClient, TimedSendDeliversWhatIsQueued)
{
    LoopbackBatchServer server;
    auto configuration = configurationFor(server);
    configuration.flushInterval = 100ms;
    configuration.personProfiles = PostHogPersonProfiles::always;
    test::ManualScheduler scheduler;
    auto client = makeClient(configuration, &scheduler);

    // Timed sends of an empty queue send nothing: the first request is the
    // one that follows the capture.
    scheduler.advance(300ms);
    client->capture("only", std::string("explicit-id"), {{"feature", "copy"}}, SystemTime{});
    scheduler.advance(100ms);
    ASSERT_TRUE(server.waitForRequests(1));
    const auto properties = server.requests()[0].json().at("batch")[0].at("properties");
    EXPECT_EQ(properties, (nlohmann::json{{"feature", "copy"}, {"distinct_id", "explicit-id"}}));
}

TEST(PostHogClient, FiltersRunBeforeTheProtocolPropertiesAreAdded)
{
    LoopbackBatchServer server;
    auto configuration = configurationFor(server);
    configuration.flushAt = 1;
    configuration.beforeSend = {
        [](PostHogEvent event) -> std::optional<PostHogEvent> {
            if (event.name.starts_with("$")) return std::nullopt;
            event.properties = nlohmann::json{{"kept", event.properties.contains("distinct_id")}};
            return event;
        },
        [](PostHogEvent event) -> std::optional<PostHogEvent> {
            event.name += "!";
            return event;
        },
    };
    auto client = makeClient(configuration);
    // A dropped "$screen" would have left first.
    captureNamed(*client, "$screen");
    captureNamed(*client, "allowed");
    ASSERT_TRUE(server.waitForRequests(1));
    ASSERT_EQ(server.requests()[0].json().at("batch").size(), 1u);
    const auto event = server.requests()[0].json().at("batch")[0];
    EXPECT_EQ(event.at("event"), "allowed!");
    EXPECT_EQ(event.at("properties"),
              (nlohmann::json{{"kept", false}, {"distinct_id", kInstallation}, {"$process_person_profile", false}}));
}

TEST(PostHogClient, KeepsTheBatchAfterServerErrorsAndDropsItWhenRefused)
{
    test::LogCapture logs;
    LoopbackBatchServer server;
    server.respondWith({500, 429, 200, 400});
    auto configuration = configurationFor(server);
    configuration.flushAt = 1;
    configuration.flushInterval = 20ms;
    test::ManualScheduler scheduler;
    auto client = makeClient(configuration, &scheduler);
    // Each failure is logged once it is handled.
    const auto loggedOnce = [&](std::size_t count) {
        return test::spinUntil([&] { return clientMessages(logs).size() >= count; }, 10s);
    };

    // Retried after one interval, then after two.
    captureNamed(*client, "kept");
    ASSERT_TRUE(loggedOnce(1));
    scheduler.advance(20ms);
    ASSERT_TRUE(loggedOnce(2));
    scheduler.advance(40ms);
    ASSERT_TRUE(server.waitForRequests(3));
    for (const auto& request : server.requests()) {
        EXPECT_EQ(eventNames(request), std::vector<std::string>{"kept"});
        EXPECT_EQ(request.json().at("batch")[0].at("uuid"), server.requests()[0].json().at("batch")[0].at("uuid"))
            << "the same event each time";
    }
    // Nothing more after delivery: the next request holds only what came next.
    scheduler.advance(200ms);
    captureNamed(*client, "refused");
    ASSERT_TRUE(server.waitForRequests(4));
    EXPECT_EQ(eventNames(server.requests()[3]), std::vector<std::string>{"refused"});

    // A refused batch is not retried.
    ASSERT_TRUE(loggedOnce(3));
    scheduler.advance(300ms);
    captureNamed(*client, "later");
    ASSERT_TRUE(server.waitForRequests(5));
    EXPECT_EQ(eventNames(server.requests()[4]), std::vector<std::string>{"later"});

    EXPECT_EQ(clientMessages(logs).size(), 3u);
    for (const auto& entry : logs.messages()) {
        EXPECT_EQ(entry.message.find(kToken), std::string::npos) << entry.message;
        EXPECT_EQ(entry.message.find("refused\""), std::string::npos) << entry.message;
        EXPECT_EQ(entry.message.find("copy"), std::string::npos) << entry.message;
    }
}

TEST(PostHogClient, RetriesWithGrowingPausesUntilTheServerIsReachable)
{
    guint port = 0;
    {
        LoopbackBatchServer probe;
        port = probe.port();
    }
    PostHogConfiguration configuration;
    configuration.projectToken = kToken;
    configuration.host = "http://127.0.0.1:" + std::to_string(port) + "/";
    configuration.flushAt = 1;
    configuration.flushInterval = 1min;
    test::LogCapture logs;
    test::ManualScheduler scheduler;
    auto client = PostHogClient::create(configuration, &scheduler);
    ASSERT_NE(client, nullptr);
    // Each failed attempt logs once; the refused connection answers at once.
    const auto attemptsAre = [&](std::size_t count) {
        test::spinUntil([&] { return clientMessages(logs).size() >= count; }, 10s);
        return clientMessages(logs).size() == count;
    };
    captureNamed(*client, "waiting");
    ASSERT_TRUE(attemptsAre(1));

    // After each failure the client waits 1, 2, 4, 8, then at most 16
    // intervals; the timed sends in between do nothing.
    const struct {
        int minutes;
        std::size_t attempts;
    } steps[] = {{1, 2}, {2, 2}, {3, 3}, {6, 3}, {7, 4}, {14, 4}, {15, 5}, {30, 5}, {31, 6}, {46, 6}, {47, 7}};
    int minutes = 0;
    for (const auto& step : steps) {
        scheduler.advance(std::chrono::minutes(step.minutes - minutes));
        minutes = step.minutes;
        EXPECT_TRUE(attemptsAre(step.attempts)) << "after " << minutes << " minutes";
    }

    LoopbackBatchServer server(port);
    scheduler.advance(16min);
    ASSERT_TRUE(server.waitForRequests(1));
    EXPECT_EQ(eventNames(server.requests()[0]), std::vector<std::string>{"waiting"});
}

TEST(PostHogClient, QueueNeverGrowsPastItsLimit)
{
    LoopbackBatchServer server;
    server.respondWith({503});
    auto configuration = configurationFor(server);
    configuration.maxQueueSize = 5;
    configuration.flushAt = 5;
    configuration.flushInterval = 20ms;
    auto client = makeClient(configuration);

    // e0..e4 leave at once; e5..e7 push the three oldest out while the
    // request is under way; the failed request keeps what remains.
    captureSeries(*client, "e", 8);
    ASSERT_TRUE(server.waitForRequests(2));
    EXPECT_EQ(eventNames(server.requests()[0]), (std::vector<std::string>{"e0", "e1", "e2", "e3", "e4"}));
    EXPECT_EQ(eventNames(server.requests()[1]), (std::vector<std::string>{"e3", "e4", "e5", "e6", "e7"}));

    configuration.flushAt = 100;
    configuration.flushInterval = 100ms;
    auto quiet = makeClient(configuration);
    captureSeries(*quiet, "q", 12);
    ASSERT_TRUE(server.waitForRequests(3));
    EXPECT_EQ(eventNames(server.requests()[2]), (std::vector<std::string>{"q7", "q8", "q9", "q10", "q11"}));
}

TEST(PostHogClient, OptedOutClientCapturesNothingUntilOptedIn)
{
    LoopbackBatchServer server;
    auto configuration = configurationFor(server);
    configuration.flushAt = 1;
    configuration.optOut = true;
    auto client = makeClient(configuration);
    EXPECT_TRUE(client->isOptedOut());
    // Had it been captured, "ignored" would have left first.
    captureNamed(*client, "ignored");
    client->optIn();
    EXPECT_FALSE(client->isOptedOut());
    captureNamed(*client, "counted");
    ASSERT_TRUE(server.waitForRequests(1));
    EXPECT_EQ(eventNames(server.requests()[0]), std::vector<std::string>{"counted"});
}

TEST(PostHogClient, GoingAwayDuringARequestIsSafe)
{
    LoopbackBatchServer server;
    auto configuration = configurationFor(server);
    configuration.flushAt = 1;
    auto client = makeClient(configuration);
    test::LogCapture logs;
    captureNamed(*client, "in_flight");
    client.reset();

    // A later client's whole round trip ends after the cancelled request has
    // come back; the gone client handled none of it.
    auto later = makeClient(configuration);
    captureNamed(*later, "after");
    ASSERT_TRUE(test::spinUntil(
        [&] {
            return !server.requests().empty() &&
                   eventNames(server.requests().back()) == std::vector<std::string>{"after"};
        },
        10s));
    EXPECT_LE(server.requests().size(), 2u);
    EXPECT_TRUE(clientMessages(logs).empty());
}

TEST(PostHogClient, ChecksServerCertificates)
{
    GError* error = nullptr;
    const GObjectPtr<GTlsCertificate> certificate(
        g_tls_certificate_new_from_file(TOLM_TEST_SOURCE_DIR "/Fixtures/loopback-self-signed.pem", &error));
    ASSERT_TRUE(certificate) << error->message;
    LoopbackBatchServer server(0, certificate.get());

    // The server does answer HTTPS when its certificate is accepted...
    {
        const GObjectPtr<SoupSession> session(soup_session_new());
        const GObjectPtr<SoupMessage> probe(soup_message_new("POST", (server.url("https") + "/batch/").c_str()));
        g_signal_connect(probe.get(), "accept-certificate",
                         G_CALLBACK(+[](SoupMessage*, GTlsCertificate*, GTlsCertificateFlags) -> gboolean {
                             return TRUE;
                         }),
                         nullptr);
        soup_session_send_and_read_async(session.get(), probe.get(), G_PRIORITY_DEFAULT, nullptr, nullptr, nullptr);
        ASSERT_TRUE(server.waitForRequests(1));
    }

    // ...but the client does not accept one that no authority signed.
    auto configuration = configurationFor(server);
    configuration.host = server.url("https");
    configuration.flushAt = 1;
    configuration.flushInterval = 20ms;
    test::LogCapture logs;
    auto client = makeClient(configuration);
    captureNamed(*client, "private");
    // The refused handshake is logged; under a sanitizer or load it takes a while.
    test::spinUntil([&] { return !clientMessages(logs).empty(); }, 20s);
    EXPECT_EQ(server.requests().size(), 1u);
    const auto messages = clientMessages(logs);
    ASSERT_FALSE(messages.empty());
    EXPECT_NE(messages[0].find("TLS certificate"), std::string::npos) << messages[0];
}

TEST(PostHogClient, UsableHosts)
{
    const struct {
        const char* host;
        bool usable;
    } cases[] = {
        {"https://eu.i.posthog.com", true},
        {"https://eu.i.posthog.com/", true},
        {"https://analytics.example.org/ingest", true},
        {"HTTPS://eu.i.posthog.com", true},
        {"http://127.0.0.1:8080", true},
        {"http://127.0.0.2", true},
        {"http://[::1]:8000", true},
        {"http://localhost:8000", true},
        {"http://eu.i.posthog.com", false},
        {"http://10.0.0.1", false},
        {"ftp://eu.i.posthog.com", false},
        {"eu.i.posthog.com", false},
        {"https://", false},
        {"https://user:secret@eu.i.posthog.com", false},
        {"https://eu.i.posthog.com/?x=1", false},
        {"https://eu.i.posthog.com/#x", false},
        {"https://eu.i.posthog.com\n", false},
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PostHogClient::isUsableHost(c.host), c.usable) << c.host;
    }
    PostHogConfiguration noToken;
    noToken.host = "https://eu.i.posthog.com";
    EXPECT_EQ(PostHogClient::create(noToken), nullptr);
}

} // namespace
} // namespace tolm::platform
