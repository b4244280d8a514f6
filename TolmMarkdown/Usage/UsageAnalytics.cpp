/*
 * Turns calls from the application into checked usage events. The reporting methods shape the
 * properties, some of them dropping repeats or replacing counts with buckets, and then go through
 * track. That merges the properties over a common envelope, sanitizes and validates the result and
 * hands it to the sink. The installation identifier and the versions seen are kept in the defaults
 * store, while the session and the sets that suppress repeats live only in memory. Nothing reaches
 * the sink while recording is disabled.
 */
#include "Usage/UsageAnalytics.hpp"

#include "Platform/Graphemes.hpp"
#include "Platform/UUIDText.hpp"
#include "Usage/UsageText.hpp"

#include <utility>

namespace tolm::usage {

UsageAnalytics::UsageAnalytics(platform::DefaultsStore& defaults, UsageEnvironment environment, UsageClock now,
                               std::shared_ptr<UsageEventSink> sink, platform::Scheduler& scheduler,
                               UsageDefaultsKeys keys)
    : defaults_(defaults), environment_(std::move(environment)), now_(std::move(now)), sink_(std::move(sink)),
      keys_(std::move(keys)), scheduler_(scheduler)
{
}

// A stored value that is not a string counts as absent, just like a missing one.
std::optional<std::string> UsageAnalytics::storedText(const std::string& key) const
{
    const platform::DefaultsValue* value = defaults_.value(key);
    const std::string* text = value != nullptr ? value->get<std::string>() : nullptr;
    return text != nullptr ? std::optional<std::string>(*text) : std::nullopt;
}

std::string UsageAnalytics::installationID()
{
    if (auto stored = storedText(keys_.installation); stored && platform::isUUIDText(*stored)) {
        return *stored;
    }
    std::string created = platform::randomUUIDText();
    // Stored at once, so that later events carry the same identifier.
    defaults_.set(keys_.installation, created);
    return created;
}

void UsageAnalytics::recordFirstSeenVersion()
{
    // An existing value is left alone, so later versions do not overwrite the first.
    if (!storedText(keys_.firstSeen)) {
        defaults_.set(keys_.firstSeen, environment_.appVersion);
    }
}

UsageProperties UsageAnalytics::envelope(platform::SystemTime time)
{
    // Has to come before the stored value is read below, so that even the first event carries it.
    recordFirstSeenVersion();
    UsageProperties properties{
        {"product", UsageValue::text("tolm_markdown")},
        {"event_schema_version", UsageValue::number(1)},
        {"event_id", UsageValue::text(platform::randomUUIDText())},
        {"occurred_at", UsageValue::text(platform::formatInternetDateTime(time))},
        {"installation_id", UsageValue::text(installationID())},
        {"app_version", UsageValue::text(environment_.appVersion)},
        {"app_build", UsageValue::text(environment_.appBuild)},
        {"release_channel", UsageValue::text(environment_.releaseChannel)},
        {"os_version", UsageValue::text(environment_.osVersion)},
        {"architecture", UsageValue::text(environment_.architecture)},
        {"app_locale", UsageValue::text(environment_.appLocale)},
    };
    // An event tracked before the first session starts, such as a launch, goes without a session
    // identifier.
    if (sessionID_) {
        properties.emplace("session_id", UsageValue::text(*sessionID_));
    }
    if (auto firstSeen = storedText(keys_.firstSeen)) {
        properties.emplace("first_seen_app_version", UsageValue::text(std::move(*firstSeen)));
    }
    properties.emplace("last_seen_app_version", UsageValue::text(environment_.appVersion));
    return properties;
}

void UsageAnalytics::track(std::string_view name, const UsageProperties& properties)
{
    // Tested before the envelope is built, because building it can write the installation
    // identifier and first version to the defaults.
    if (!isEnabled_ || !allowedEventNames().contains(name)) {
        return;
    }
    // One reading of the clock serves both the occurred_at text and the event's own time.
    const platform::SystemTime time = now_();
    UsageProperties merged = envelope(time);
    for (const auto& [key, value] : properties) {
        // On a shared key the caller's value replaces the envelope's.
        merged.insert_or_assign(key, value);
    }
    UsageProperties checked = sanitize(merged);
    // Either identifier can only be lost by failing its text rule.
    if (checked.empty() || !checked.contains("event_id") || !checked.contains("installation_id")) {
        return;
    }
    if (!isValidEvent(name, checked)) {
        return;
    }
    if (sink_) {
        sink_->send(UsageEvent{std::string(name), std::move(checked), time});
    }
}

void UsageAnalytics::appLaunched()
{
    // Read before the end of this method overwrites it: at the first launch after moving from 1.0
    // to 1.1, the event names 1.0 as the previous version.
    const auto previous = storedText(keys_.lastObserved);
    if (isEnabled_ && !didEmitLaunch_) {
        // Set only when enabled, so a call made while disabled leaves the launch event still to be
        // reported.
        didEmitLaunch_ = true;
        UsageProperties properties;
        if (previous) {
            properties.emplace("previous_app_version", UsageValue::text(*previous));
        }
        track("appLaunched", properties);
    }
    // Stored even while disabled, so that a later launch can name the version that ran before it.
    defaults_.set(keys_.lastObserved, environment_.appVersion);
}

void UsageAnalytics::sessionStarted(std::string_view workspaceMode, bool mayStartFirst)
{
    if (!isEnabled_) {
        return;
    }
    const platform::SystemTime time = now_();
    std::string_view entry;
    // The first session needs mayStartFirst. After that, a call within 1800 s of the last one only
    // moves the foreground time on, so the timeout slides: calls at 0, 1000 and 2500 s share one
    // session, the last gap being 1500 s. A gap of exactly 1800 s starts a new one.
    if (!sessionID_) {
        if (!mayStartFirst) {
            return;
        }
        entry = "cold_start";
    } else if (lastForeground_ && time - *lastForeground_ < kSessionTimeout) {
        lastForeground_ = time;
        return;
    } else {
        entry = "resume";
        // What was held back as a repeat in the old session may be reported again in the new one.
        searchKeys_.clear();
        failureKeys_.clear();
        engagedKeys_.clear();
    }
    // Replaced before track runs, since the envelope reads it and the event must carry the new
    // session's identifier.
    sessionID_ = platform::randomUUIDText();
    lastForeground_ = time;
    track("sessionStarted", {{"session_entry", UsageValue::text(std::string(entry))},
                             {"workspace_mode", UsageValue::text(std::string(workspaceMode))}});
}

void UsageAnalytics::operationFailed(std::string_view operation, std::string_view errorCode, bool recoverable)
{
    if (!isEnabled_) {
        return;
    }
    // Inserted before the event is checked, so a rejected failure still
    // counts as reported for this session.
    if (!failureKeys_.insert(std::string(operation) + "\n" + std::string(errorCode)).second) {
        return;
    }
    track("operationFailed", {{"operation", UsageValue::text(std::string(operation))},
                              {"error_code", UsageValue::text(std::string(errorCode))},
                              {"recoverable", UsageValue::flag(recoverable)}});
}

void UsageAnalytics::featureUsed(std::string_view feature, std::string_view action, std::string_view source,
                                 const UsageProperties& extras)
{
    const auto actions = featureActions().find(feature);
    // The action is looked up under its own feature, so one listed only for another feature is
    // dropped.
    if (actions == featureActions().end() || !actions->second.contains(action)) {
        return;
    }
    UsageProperties properties{{"feature", UsageValue::text(std::string(feature))},
                               {"action", UsageValue::text(std::string(action))},
                               {"source", UsageValue::text(std::string(source))}};
    for (const auto& [key, value] : extras) {
        properties.insert_or_assign(key, value);
    }
    track("featureUsed", properties);
}

void UsageAnalytics::workspaceOpened(std::string_view source, std::int64_t folderCount, std::int64_t markdownCount)
{
    // The exact counts stay here; only their buckets go into the event.
    track("workspaceOpened", {{"source", UsageValue::text(std::string(source))},
                              {"folder_count_bucket", UsageValue::text(folderCountBucket(folderCount))},
                              {"markdown_count_bucket", UsageValue::text(countBucket(markdownCount))}});
}

void UsageAnalytics::searchUsed(std::string_view scope, std::string_view mode, std::string_view query,
                                std::int64_t resultCount)
{
    if (!isEnabled_) {
        return;
    }
    const std::string_view trimmed = trimmedUsageText(query);
    if (trimmed.empty()) {
        return;
    }
    // The newlines keep the parts of the key apart. The trimmed query is held only in this
    // in-memory set, so the same search with extra blanks around it counts as a repeat.
    std::string key = std::string(scope) + "\n" + std::string(mode) + "\n" + std::string(trimmed);
    if (!searchKeys_.insert(std::move(key)).second) {
        return;
    }
    // The length is taken in graphemes of the trimmed query, so a letter with a combining accent
    // counts as one.
    track("searchUsed", {{"scope", UsageValue::text(std::string(scope))},
                         {"mode", UsageValue::text(std::string(mode))},
                         {"query_length_bucket", UsageValue::text(queryLengthBucket(platform::graphemeCount(trimmed)))},
                         {"result_count_bucket", UsageValue::text(countBucket(resultCount))}});
}

void UsageAnalytics::readingAppearanceChanged(std::string_view key, std::string_view value)
{
    // Only the last value of each key survives a burst: 14, 15 and 16 in quick succession leave
    // just 16 to report.
    pendingAppearance_.insert_or_assign(std::string(key), std::string(value));
    appearanceFlush_ = scheduler_.postAfter(kAppearanceDelay, [this] { flushReadingAppearance(); });
}

void UsageAnalytics::flushReadingAppearance()
{
    // The map is emptied before anything is reported, so changes that come later form a new batch.
    const auto pending = std::exchange(pendingAppearance_, {});
    for (const auto& [key, value] : pending) {
        const AppearanceAction change = appearanceAction(key, value);
        const auto emitted = emittedAppearance_.find(key);
        // The comparison is with the value last reported for this key, which a new session does
        // not clear.
        if (emitted != emittedAppearance_.end() && emitted->second == change.extraValue) {
            continue;
        }
        // Noted before the event is checked, so a change that is then dropped still counts as
        // reported.
        emittedAppearance_.insert_or_assign(key, change.extraValue);
        featureUsed("reading_appearance", change.action, "unknown",
                    {{change.extraKey, UsageValue::text(change.extraValue)}});
    }
}

} // namespace tolm::usage
