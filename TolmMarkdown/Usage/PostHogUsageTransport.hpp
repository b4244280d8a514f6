#pragma once

#include "Platform/BundleInfo.hpp"
#include "Platform/PostHogClient.hpp"
#include "Usage/UsageEventSink.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tolm::usage {

// Hands checked usage events to the analytics service. The installation UUID
// is the only identity the service ever sees, and every outgoing event is
// filtered against the usage allow-lists once more.
class PostHogUsageTransport final : public UsageEventSink {
public:
    static constexpr std::string_view kDefaultHost = "https://eu.i.posthog.com";

    // Nothing when this run must not send: a UI-test run, DO_NOT_TRACK=1 in
    // the environment, a token that is missing or not a project token (the
    // development and CI builds), or a host that is not a usable address.
    static std::unique_ptr<PostHogUsageTransport> create(const platform::BundleInfo& bundle, bool uiTestRun);

    // The client settings for a token, host and anonymous identifier.
    static platform::PostHogConfiguration clientConfiguration(const std::string& token, const std::string& host,
                                                    const std::string& anonymousID);

    // Drops events of any name outside the allow-list and every property that
    // is not allow-listed (the client's own "$" properties among them).
    static std::optional<platform::PostHogEvent> beforeSend(platform::PostHogEvent event);

    const std::string& token() const { return token_; }
    const std::string& host() const { return host_; }
    bool started() const { return client_ != nullptr; }

    // Sets up the client once; every call opts it in again if it was opted out.
    void start(const std::string& installationID) override;
    // Dropped before `start`.
    void send(const UsageEvent& event) override;

private:
    PostHogUsageTransport(std::string token, std::string host);

    const std::string token_;
    const std::string host_;
    std::unique_ptr<platform::PostHogClient> client_;
};

} // namespace tolm::usage
