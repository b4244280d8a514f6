/*
 * Exercises the recorder that turns calls from the application into checked, stamped events,
 * without a network or a real clock. Each test makes one or more recorders over a shared store,
 * clock, scheduler and recording sink, so a second recorder behaves like a later run of the
 * program. An event passes the enabled state and the schema before it reaches the sink, where the
 * tests inspect it. Sessions depend on the time moved by hand, and appearance changes wait in the
 * scheduler until a test advances it.
 */
#include "Usage/UsageAnalytics.hpp"

#include "Platform/UUIDText.hpp"
#include "Support/ManualScheduler.hpp"
#include "Support/TemporaryConfigHome.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tolm::usage {
namespace {

using namespace std::chrono;
using namespace std::chrono_literals;

// Takes the transport's place and keeps a copy of each event in order of arrival, so tests can
// look at them after the recorder has gone.
struct RecordingSink : UsageEventSink {
    std::vector<std::string> starts;
    std::vector<UsageEvent> events;

    void start(const std::string& installationID) override { starts.push_back(installationID); }
    void send(const UsageEvent& event) override { events.push_back(event); }
};

// The version alone varies, for the tests that imitate an upgrade; the other values are the ones
// the envelope test expects.
UsageEnvironment testEnvironment(std::string version = "1.4")
{
    return {std::move(version), "88", "stable", "12.0", "x86_64", "de"};
}

std::string textOf(const UsageEvent& event, const std::string& key)
{
    const auto found = event.properties.find(key);
    if (found == event.properties.end() || found->second.asText() == nullptr) return "<none>";
    return *found->second.asText();
}

// A recorder on a fake clock and a fake scheduler, over its own defaults suite.
class UsageAnalyticsTest : public ::testing::Test {
protected:
    UsageAnalyticsTest()
        : defaults(std::string("usage-tests.") + ::testing::UnitTest::GetInstance()->current_test_info()->name())
    {
        defaults.removeAll();
    }

    std::unique_ptr<UsageAnalytics> makeRecorder(UsageEnvironment environment = testEnvironment(), bool enabled = true)
    {
        // The clock function reads the fixture's time at each call, so changing that time moves
        // the clock of recorders already made.
        auto recorder = std::make_unique<UsageAnalytics>(defaults, std::move(environment), [this] { return now; },
                                                         sink, scheduler);
        recorder->setEnabled(enabled);
        return recorder;
    }

    // Advances by exactly the pause after which waiting appearance changes are reported.
    void settle() { scheduler.advance(UsageAnalytics::kAppearanceDelay); }

    std::vector<std::string> names() const
    {
        std::vector<std::string> result;
        for (const auto& event : sink->events) result.push_back(event.name);
        return result;
    }

    platform::DefaultsStore defaults;
    // The odd minutes, seconds and milliseconds make each part of the written timestamp checkable:
    // it must read 09:05:07.250.
    platform::SystemTime now = sys_days(2026y / March / 1) + 9h + 5min + 7s + 250ms;
    std::shared_ptr<RecordingSink> sink = std::make_shared<RecordingSink>();
    test::ManualScheduler scheduler;
};

TEST_F(UsageAnalyticsTest, EnvelopeOfTheFirstEvent)
{
    auto recorder = makeRecorder();
    recorder->track("appLaunched", {});
    ASSERT_EQ(sink->events.size(), 1u);
    // A copy, not a reference: the next event may make the vector move its elements, and this one
    // is still read after that.
    const UsageEvent event = sink->events[0];
    EXPECT_EQ(event.occurredAt, now);
    const std::string installation = recorder->installationID();
    EXPECT_TRUE(platform::isUUIDText(installation));
    EXPECT_TRUE(platform::isUUIDText(textOf(event, "event_id")));
    const UsageProperties expected{
        {"product", UsageValue::text("tolm_markdown")},
        {"event_schema_version", UsageValue::number(1)},
        {"event_id", event.properties.at("event_id")},
        {"occurred_at", UsageValue::text("2026-03-01T09:05:07.250Z")},
        {"installation_id", UsageValue::text(installation)},
        {"app_version", UsageValue::text("1.4")},
        {"app_build", UsageValue::text("88")},
        {"release_channel", UsageValue::text("stable")},
        {"os_version", UsageValue::text("12.0")},
        {"architecture", UsageValue::text("x86_64")},
        {"app_locale", UsageValue::text("de")},
        {"first_seen_app_version", UsageValue::text("1.4")},
        {"last_seen_app_version", UsageValue::text("1.4")},
    };
    // Comparing the whole map also shows that nothing extra is attached, such as a session
    // identifier before any session has started.
    EXPECT_EQ(event.properties, expected);

    recorder->track("appLaunched", {});
    ASSERT_EQ(sink->events.size(), 2u);
    EXPECT_NE(textOf(sink->events[1], "event_id"), textOf(event, "event_id"));
    EXPECT_EQ(textOf(sink->events[1], "installation_id"), installation);

    // A later version keeps the first one seen.
    auto upgraded = makeRecorder(testEnvironment("2.0"));
    upgraded->track("appLaunched", {});
    // Both recorders use the same store, which is how the second one knows the version seen first.
    EXPECT_EQ(textOf(sink->events[2], "first_seen_app_version"), "1.4");
    EXPECT_EQ(textOf(sink->events[2], "last_seen_app_version"), "2.0");
}

TEST_F(UsageAnalyticsTest, PipelineDropsWhatTheSchemaRejects)
{
    auto recorder = makeRecorder();
    recorder->track("unknownEvent", {});
    // A caller cannot replace a value of the envelope; trying to costs the whole event.
    recorder->track("appLaunched", {{"product", UsageValue::text("other_product")}});
    // "Recent" differs from the accepted "recent" by its capital letter, and that is enough to
    // drop the event.
    recorder->track("documentOpened", {{"open_source", UsageValue::text("Recent")},
                                       {"document_context", UsageValue::text("user")},
                                       {"workspace_mode", UsageValue::text("empty")},
                                       {"size_bucket", UsageValue::text("empty")}});
    EXPECT_TRUE(sink->events.empty());

    // A broken envelope value is removed and the event goes on.
    auto odd = makeRecorder({"1.4", "88", "stable", "12.0", "x86_64", "de_DE"});
    odd->track("appLaunched", {{"unlisted", UsageValue::text("x")}});
    // The locale with an underscore and the unlisted property both go, but the event itself is
    // still sent.
    ASSERT_EQ(sink->events.size(), 1u);
    EXPECT_FALSE(sink->events[0].properties.contains("app_locale"));
    EXPECT_FALSE(sink->events[0].properties.contains("unlisted"));

    // Without a sink, or while disabled, events end in the recorder.
    UsageAnalytics withoutSink(defaults, testEnvironment(), [this] { return now; }, nullptr, scheduler);
    withoutSink.setEnabled(true);
    withoutSink.track("appLaunched", {});
    auto disabled = makeRecorder(testEnvironment(), false);
    disabled->track("appLaunched", {});
    disabled->sessionStarted("empty", true);
    disabled->operationFailed("save", "failed", true);
    disabled->searchUsed("document", "find", "query", 1);
    disabled->featureUsed("copy", "code", "menu");
    disabled->workspaceOpened("dialog", 1, 3);
    // The one event is the earlier one with the removed locale; none of the calls since then may
    // add to it.
    EXPECT_EQ(sink->events.size(), 1u);
}

TEST_F(UsageAnalyticsTest, InstallationIdentifierIsKeptOrReplaced)
{
    auto recorder = makeRecorder();
    const std::string created = recorder->installationID();
    EXPECT_TRUE(platform::isUUIDText(created));
    // Asking for the identifier also stores it, so later recorders over the same store find it.
    EXPECT_EQ(created, defaults.text("usage.installationID"));
    EXPECT_EQ(recorder->installationID(), created);

    defaults.set("usage.installationID", "6b29fc40-ca47-1067-b31d-00dd010662da");
    recorder->track("appLaunched", {});
    // The store was changed behind a recorder already in use, so the identifier is read again
    // rather than remembered. A valid one is kept as written, in lower case.
    EXPECT_EQ(textOf(sink->events.back(), "installation_id"), "6b29fc40-ca47-1067-b31d-00dd010662da");

    // One value is text but no UUID, the other is not text at all; both must be replaced and the
    // new one stored.
    for (const platform::DefaultsValue& stored : {platform::DefaultsValue("not-a-uuid"), platform::DefaultsValue(42)}) {
        defaults.set("usage.installationID", stored);
        const std::string replaced = recorder->installationID();
        EXPECT_TRUE(platform::isUUIDText(replaced));
        EXPECT_EQ(replaced, defaults.text("usage.installationID"));
        // No lower-case hexadecimal letter may appear, since identifiers made here are in upper
        // case.
        EXPECT_EQ(replaced.find_first_of("abcdef"), std::string::npos) << "upper case";
    }
}

TEST_F(UsageAnalyticsTest, LaunchIsReportedOnceWithThePreviousVersion)
{
    auto first = makeRecorder(testEnvironment("1.0"));
    first->appLaunched();
    // The second call on the same recorder must add no event.
    first->appLaunched();
    ASSERT_EQ(names(), std::vector<std::string>{"appLaunched"});
    EXPECT_FALSE(sink->events[0].properties.contains("previous_app_version"));
    EXPECT_FALSE(sink->events[0].properties.contains("session_id"));
    EXPECT_EQ(defaults.text("usage.lastObservedAppVersion"), "1.0");

    // Under the UI-test argument the recorder stays disabled: nothing is sent,
    // but the version is still written.
    auto uiTest = makeRecorder(testEnvironment("1.1"), false);
    uiTest->appLaunched();
    EXPECT_EQ(sink->events.size(), 1u);
    EXPECT_EQ(defaults.text("usage.lastObservedAppVersion"), "1.1");

    auto next = makeRecorder(testEnvironment("1.2"));
    next->appLaunched();
    ASSERT_EQ(sink->events.size(), 2u);
    // The previous version is 1.1, not 1.0: the disabled recorder reported nothing but still moved
    // the stored version on.
    EXPECT_EQ(textOf(sink->events[1], "previous_app_version"), "1.1");
    EXPECT_EQ(defaults.text("usage.lastObservedAppVersion"), "1.2");
}

TEST_F(UsageAnalyticsTest, UsageSessionsStartRefreshAndResume)
{
    auto recorder = makeRecorder();
    // With no session before it, a call with false starts none; the first session needs true.
    recorder->sessionStarted("empty", false);
    EXPECT_TRUE(sink->events.empty());
    EXPECT_FALSE(recorder->sessionID());

    recorder->sessionStarted("single_file", true);
    ASSERT_EQ(sink->events.size(), 1u);
    const std::string first = *recorder->sessionID();
    EXPECT_TRUE(platform::isUUIDText(first));
    EXPECT_EQ(textOf(sink->events[0], "session_entry"), "cold_start");
    EXPECT_EQ(textOf(sink->events[0], "workspace_mode"), "single_file");
    EXPECT_EQ(textOf(sink->events[0], "session_id"), first);

    // Each return within 1800 s refreshes the session, so it can outlive 1800 s.
    now += 1799s;
    recorder->sessionStarted("folders", false);
    now += 1799s;
    // This is 3598 s after the start but 1799 s after the last return, so the session goes on.
    // Even true starts no new one within the limit.
    recorder->sessionStarted("folders", true);
    EXPECT_EQ(sink->events.size(), 1u);
    EXPECT_EQ(recorder->sessionID(), first);
    recorder->featureUsed("copy", "code", "menu");
    EXPECT_EQ(textOf(sink->events.back(), "session_id"), first);

    // Exactly 1800 s already ends the session, while 1799 s did not. A call with false is enough
    // now, because there was a session to resume.
    now += 1800s;
    recorder->sessionStarted("folders", false);
    ASSERT_EQ(sink->events.size(), 3u);
    EXPECT_EQ(textOf(sink->events[2], "session_entry"), "resume");
    EXPECT_EQ(textOf(sink->events[2], "workspace_mode"), "folders");
    EXPECT_NE(*recorder->sessionID(), first);
    EXPECT_EQ(textOf(sink->events[2], "session_id"), *recorder->sessionID());
}

TEST_F(UsageAnalyticsTest, OncePerSessionEventsAreReArmedByANewSession)
{
    auto recorder = makeRecorder();
    recorder->sessionStarted("empty", true);
    // Drops the session start, so the list compared below holds just the events under test.
    sink->events.clear();

    recorder->operationFailed("save", "failed", true);
    // Differs from the first call in the last argument alone, so it counts as a repeat. The next
    // call has another error code and is reported.
    recorder->operationFailed("save", "failed", false);
    recorder->operationFailed("save", "not_found", true);
    // Rejected by the schema, yet counted as reported.
    recorder->operationFailed("print", "failed", true);
    recorder->operationFailed("print", "failed", true);

    // A query of nothing but white space is no search and is not reported.
    recorder->searchUsed("document", "find", "   \n", 3);
    recorder->searchUsed("document", "find", "heading", 0);
    // Trimmed, this is the same query in the same scope as the line before, so it is dropped
    // although the result count differs. Another scope or another capital makes a new search,
    // which gives three in all.
    recorder->searchUsed("document", "find", "  heading\t", 9);
    recorder->searchUsed("workspace", "find", "heading", 12);
    recorder->searchUsed("document", "find", "Heading", 1);
    // The recorder hands out its own set, so the key added here is still in it until a new session
    // empties it.
    recorder->engagedKeys().insert("document-key");

    const std::vector<std::string> once{"operationFailed", "operationFailed", "searchUsed", "searchUsed",
                                        "searchUsed"};
    EXPECT_EQ(names(), once);
    EXPECT_EQ(textOf(sink->events[0], "error_code"), "failed");
    EXPECT_EQ(sink->events[0].properties.at("recoverable"), UsageValue::flag(true));
    EXPECT_EQ(textOf(sink->events[2], "query_length_bucket"), "3_8");
    EXPECT_EQ(textOf(sink->events[2], "result_count_bucket"), "0");
    EXPECT_EQ(textOf(sink->events[3], "scope"), "workspace");
    EXPECT_EQ(textOf(sink->events[3], "result_count_bucket"), "10_49");
    // The query itself must not travel in any property; its length and result count go out as
    // buckets.
    for (const auto& event : sink->events) {
        for (const auto& [key, value] : event.properties) {
            EXPECT_NE(value, UsageValue::text("heading")) << key;
        }
    }

    // An hour is past the 1800 s limit, so the next call opens a new session, and the reports
    // suppressed above become possible again.
    now += 1h;
    recorder->sessionStarted("empty", false);
    EXPECT_TRUE(recorder->engagedKeys().empty());
    sink->events.clear();
    recorder->operationFailed("save", "failed", true);
    recorder->searchUsed("document", "find", "heading", 0);
    EXPECT_EQ(names(), (std::vector<std::string>{"operationFailed", "searchUsed"}));
}

TEST_F(UsageAnalyticsTest, SearchQueryLengthCountsCharactersOfTheTrimmedQuery)
{
    auto recorder = makeRecorder();
    // The accented pair is six bytes and four code points but two characters, so it belongs in
    // "1_2". Its literal is split because "e" is a hexadecimal digit and would otherwise be read
    // as part of the escape before it.
    const struct {
        std::string query;
        const char* bucket;
    } cases[] = {
        {"  ab  ", "1_2"},
        {"e\xCC\x81" "e\xCC\x81", "1_2"},
        {"abc", "3_8"},
        {std::string(24, 'x'), "9_24"},
        {" " + std::string(25, 'y') + " ", "25_plus"},
    };
    for (const auto& c : cases) {
        sink->events.clear();
        // The trimmed queries all differ, so the once-per-session rule drops none of them, and no
        // session has to be started first.
        recorder->searchUsed("sidebar", "find", c.query, 50);
        ASSERT_EQ(sink->events.size(), 1u) << c.query;
        EXPECT_EQ(textOf(sink->events[0], "query_length_bucket"), c.bucket) << c.query;
        EXPECT_EQ(textOf(sink->events[0], "result_count_bucket"), "50_plus");
    }
}

TEST_F(UsageAnalyticsTest, FeatureUseAndWorkspaceOpening)
{
    auto recorder = makeRecorder();
    // Feature and action are checked as a pair: "copy" is accepted with "code" elsewhere but not
    // with "shown".
    recorder->featureUsed("copy", "shown", "menu");
    EXPECT_TRUE(sink->events.empty());

    recorder->featureUsed("conflict", "resolution_selected", "menu",
                          {{"source", UsageValue::text("unknown")}, {"resolution", UsageValue::text("keep_edits")}});
    // Level 9 is refused, but the loss is limited to that property and the event is still sent.
    recorder->featureUsed("outline", "heading_selected", "reader", {{"heading_level", UsageValue::number(9)}});
    // Here the refused value costs the whole event, which is why the list below has two feature
    // uses and not three.
    recorder->featureUsed("editing", "markdown_shortcut_applied", "shortcut", {{"kind", UsageValue::text("table")}});
    recorder->workspaceOpened("dialog", 2, 14);
    ASSERT_EQ(names(), (std::vector<std::string>{"featureUsed", "featureUsed", "workspaceOpened"}));
    EXPECT_EQ(textOf(sink->events[0], "source"), "unknown");
    EXPECT_EQ(textOf(sink->events[0], "resolution"), "keep_edits");
    EXPECT_EQ(textOf(sink->events[1], "action"), "heading_selected");
    EXPECT_FALSE(sink->events[1].properties.contains("heading_level"));
    EXPECT_EQ(textOf(sink->events[2], "folder_count_bucket"), "2");
    EXPECT_EQ(textOf(sink->events[2], "markdown_count_bucket"), "10_49");
}

TEST_F(UsageAnalyticsTest, ReadingAppearanceIsReportedOnceABurstSettles)
{
    auto recorder = makeRecorder();
    recorder->readingAppearanceChanged("size", "18");
    scheduler.advance(500ms);
    recorder->readingAppearanceChanged("size", "21");
    recorder->readingAppearanceChanged("size", "15");
    scheduler.advance(500ms);
    // Comes 500 ms after the last size change and puts that one off too: both wait for a single
    // flush, due 800 ms from here. That is why one task is pending.
    recorder->readingAppearanceChanged("theme", "dark");
    // Each change restarts the 0.8 s pause.
    scheduler.advance(799ms);
    EXPECT_TRUE(sink->events.empty());
    EXPECT_EQ(scheduler.pendingCount(), 1u);
    scheduler.advance(1ms);

    ASSERT_EQ(sink->events.size(), 2u);
    // Keyed by action, because the test does not rely on the order in which the two events arrive.
    std::map<std::string, std::pair<std::string, std::string>> reported;
    for (const auto& event : sink->events) {
        EXPECT_EQ(textOf(event, "feature"), "reading_appearance");
        EXPECT_EQ(textOf(event, "source"), "unknown");
        reported[textOf(event, "action")] = {textOf(event, "font_size_bucket"), textOf(event, "theme")};
    }
    // Of 18, 21 and 15, the last value alone is reported, and 15 falls in "14_16".
    EXPECT_EQ(reported["size_changed"].first, "14_16");
    EXPECT_EQ(reported["theme_changed"].second, "dark");

    // Same bucket as already reported: nothing.
    recorder->readingAppearanceChanged("size", "16");
    settle();
    EXPECT_EQ(sink->events.size(), 2u);
    // One step from 16 to 17 crosses into the next bucket, so it is reported.
    recorder->readingAppearanceChanged("size", "17");
    settle();
    ASSERT_EQ(sink->events.size(), 3u);
    EXPECT_EQ(textOf(sink->events[2], "font_size_bucket"), "17_19");

    // A recorder that is gone when its flush comes due does nothing.
    recorder->readingAppearanceChanged("width", "900");
    // The scheduler belongs to the fixture and outlives the recorder, so a flush may still come
    // due after the recorder is destroyed.
    recorder.reset();
    settle();
    EXPECT_EQ(sink->events.size(), 3u);
}

TEST_F(UsageAnalyticsTest, AppearanceSeenWhileDisabledIsNotReportedLater)
{
    auto recorder = makeRecorder(testEnvironment(), false);
    recorder->readingAppearanceChanged("spacing", "1.5");
    // The flush runs while the recorder is disabled: nothing is sent, but the value is taken as
    // already seen.
    settle();
    recorder->setEnabled(true);
    // Nothing goes out for 1.6 even though the recorder is now enabled, because it is measured
    // against the 1.5 seen before; 1.8 then lands in another bucket and is reported.
    recorder->readingAppearanceChanged("spacing", "1.6");
    settle();
    EXPECT_TRUE(sink->events.empty());
    recorder->readingAppearanceChanged("spacing", "1.8");
    settle();
    ASSERT_EQ(sink->events.size(), 1u);
    EXPECT_EQ(textOf(sink->events[0], "spacing_bucket"), "open");
}

} // namespace
} // namespace tolm::usage
