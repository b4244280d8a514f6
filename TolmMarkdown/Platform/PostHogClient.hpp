#pragma once

#include "Platform/InternetDateTime.hpp"
#include "Platform/GObjectPtr.hpp"
#include "Platform/Logger.hpp"
#include "Platform/MainContext.hpp"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

typedef struct _GAsyncResult GAsyncResult;
typedef struct _GObject GObject;
typedef struct _SoupSession SoupSession;

namespace tolm::platform {

// Which events make the service build a person profile.
enum class PostHogPersonProfiles { never, always, identifiedOnly };

// One event on its way out.
struct PostHogEvent {
    std::string name;
    nlohmann::json properties;  // an object
    SystemTime timestamp;

    bool operator==(const PostHogEvent&) const = default;
};

// Given an outgoing event, returns it (its properties possibly changed) or
// nothing to drop it.
using PostHogBeforeSend = std::function<std::optional<PostHogEvent>(PostHogEvent)>;

struct PostHogConfiguration {
    std::string projectToken;
    // Where the service takes events: an https address, or http on a loopback
    // host (for tests). The batch path is appended to it.
    std::string host;
    PostHogPersonProfiles personProfiles = PostHogPersonProfiles::identifiedOnly;
    std::size_t maxQueueSize = 1000;
    std::size_t flushAt = 20;
    std::chrono::milliseconds flushInterval = std::chrono::seconds(30);
    bool optOut = false;
    // Given a freshly generated UUID text, returns the anonymous identifier to use.
    std::function<std::string(const std::string&)> anonymousIdProvider;
    std::vector<PostHogBeforeSend> beforeSend;
};

// A client of the analytics service's public batch capture API over libsoup.
// Captured events wait in a bounded in-memory queue (the oldest go first when
// it is full) and leave in one POST to <host>/batch/ when the queue reaches
// the send threshold and at every timed send. Network errors, 5xx and 429
// keep the batch for a later attempt after a growing pause; any other refusal
// drops it. Each event carries its own uuid, so that the service counts a
// batch sent twice once. Everything runs on the main loop of the thread that created the
// client (timed sends and pauses on `scheduler`'s clock), without blocking it;
// at most one request is in flight. The token and the events are never logged.
class PostHogClient {
public:
    // Nothing when the host is not usable or the token is empty. Without a
    // scheduler the client keeps its own on the thread's default main context.
    static std::unique_ptr<PostHogClient> create(PostHogConfiguration configuration,
                                                 Scheduler* scheduler = nullptr);

    // https with a host name, or http with a loopback host; no user
    // information, query or fragment.
    static bool isUsableHost(std::string_view host);

    ~PostHogClient();
    PostHogClient(const PostHogClient&) = delete;
    PostHogClient& operator=(const PostHogClient&) = delete;

    bool isOptedOut() const { return optedOut_; }
    void optIn() { optedOut_ = false; }

    const std::string& anonymousId() const { return anonymousId_; }

    // Runs the before-send filters, then queues the event under the given
    // distinct identifier, or the anonymous one. Ignored while opted out.
    void capture(std::string name, const std::optional<std::string>& distinctId, nlohmann::json properties,
                 SystemTime timestamp);

private:
    struct PendingRequest;

    PostHogClient(PostHogConfiguration configuration, std::string batchURL, Scheduler* scheduler);

    void flush();
    void finishBatch(unsigned status, const char* errorMessage);
    void scheduleTimedSend();
    static void onSent(GObject* source, GAsyncResult* result, void* pending);

    PostHogConfiguration configuration_;
    std::string batchURL_;
    std::string anonymousId_;
    bool optedOut_;
    Logger logger_{"analytics"};

    std::deque<nlohmann::json> queue_;
    // The first `inFlight_` events of the queue are in the request under way.
    std::size_t inFlight_ = 0;
    PendingRequest* pending_ = nullptr;
    int failures_ = 0;
    std::chrono::steady_clock::time_point retryNotBefore_{};

    GObjectPtr<SoupSession> session_;
    std::unique_ptr<Scheduler> ownScheduler_;
    Scheduler& scheduler_;
    ScheduledTask timedSend_;
};

} // namespace tolm::platform
