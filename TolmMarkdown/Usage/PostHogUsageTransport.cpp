/*
 * Decides at creation whether this run may send at all, builds the analytics client at the first
 * start and passes events to it. Until a client exists, sends are dropped. The client's
 * configuration carries a filter hook that rebuilds an event's properties from the allow-list.
 */
#include "Usage/PostHogUsageTransport.hpp"

#include "Platform/UUIDText.hpp"
#include "Usage/UsageEventSchema.hpp"
#include "Usage/UsageText.hpp"

#include <glib.h>

#include <algorithm>
#include <utility>

namespace tolm::usage {

namespace {

constexpr std::string_view kProjectTokenPrefix = "phc_";

std::string upperCase(std::string text)
{
    // The GLib ASCII function ignores the locale, which is enough for the hex digits and dashes of
    // a UUID.
    std::transform(text.begin(), text.end(), text.begin(), [](char c) { return g_ascii_toupper(c); });
    return text;
}

} // namespace

std::unique_ptr<PostHogUsageTransport> PostHogUsageTransport::create(const platform::BundleInfo& bundle, bool uiTestRun)
{
    // The common convention for declining telemetry from the command line.
    const char* doNotTrack = g_getenv("DO_NOT_TRACK");
    // Only the exact value "1" declines; an empty or different value does not.
    if (uiTestRun || (doNotTrack != nullptr && std::string_view(doNotTrack) == "1")) {
        return nullptr;
    }
    const std::string token(trimmedUsageText(bundle.analyticsToken));
    // "$(" is a build setting that was never substituted.
    if (!token.starts_with(kProjectTokenPrefix) || token.find("$(") != std::string::npos) {
        return nullptr;
    }
    std::string host(trimmedUsageText(bundle.analyticsHost));
    // An empty host falls back to the default, while one that is given but unusable turns the
    // transport off instead of being replaced.
    if (host.empty()) {
        host = kDefaultHost;
    }
    if (!platform::PostHogClient::isUsableHost(host)) {
        return nullptr;
    }
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<PostHogUsageTransport>(new PostHogUsageTransport(token, std::move(host)));
}

PostHogUsageTransport::PostHogUsageTransport(std::string token, std::string host)
    : token_(std::move(token)), host_(std::move(host))
{
}

platform::PostHogConfiguration PostHogUsageTransport::clientConfiguration(const std::string& token, const std::string& host,
                                                                const std::string& anonymousID)
{
    platform::PostHogConfiguration configuration;
    configuration.projectToken = token;
    configuration.host = host;
    configuration.personProfiles = platform::PostHogPersonProfiles::identifiedOnly;
    configuration.maxQueueSize = 200;
    configuration.flushAt = 20;
    configuration.flushInterval = std::chrono::seconds(30);
    configuration.optOut = false;
    // Whatever string the client passes in is ignored; the answer is the captured identifier each
    // time.
    configuration.anonymousIdProvider = [anonymousID](const std::string&) { return anonymousID; };
    configuration.beforeSend = {&PostHogUsageTransport::beforeSend};
    return configuration;
}

void PostHogUsageTransport::start(const std::string& installationID)
{
    if (client_ == nullptr) {
        // Upper-casing gives one installation a single spelling whatever case was stored. Text
        // that is not a UUID is never passed on: a random UUID stands in for it, and is not
        // written back here. If creation gives null, the next start tries again.
        const std::string anonymousID = platform::isUUIDText(installationID) ? upperCase(installationID) : platform::randomUUIDText();
        client_ = platform::PostHogClient::create(clientConfiguration(token_, host_, anonymousID));
    }
    if (client_ != nullptr && client_->isOptedOut()) {
        client_->optIn();
    }
}

void PostHogUsageTransport::send(const UsageEvent& event)
{
    if (client_ == nullptr) {
        return;
    }
    client_->capture(event.name, std::nullopt, event.packageProperties(), event.occurredAt);
}

std::optional<platform::PostHogEvent> PostHogUsageTransport::beforeSend(platform::PostHogEvent event)
{
    if (!UsageEventSchema::allowedEventNames().contains(event.name)) {
        return std::nullopt;
    }
    // Built up from empty, so properties that are not a JSON object leave the event with none.
    auto kept = nlohmann::json::object();
    if (event.properties.is_object()) {
        for (const auto& [key, value] : event.properties.items()) {
            // The "$" test stands apart from the allow-list, so such a key is dropped even if the
            // list would accept it.
            if (!key.starts_with("$") && UsageEventSchema::isAllowedPropertyKey(key)) {
                kept[key] = value;
            }
        }
    }
    event.properties = std::move(kept);
    return event;
}

} // namespace tolm::usage
