/*
 * Queues usage events and posts them as JSON batches, one request at a time. capture filters and
 * completes an event and appends it to the queue; flush sends the whole queue, prompted by the
 * timer, by a queue that has reached flushAt, or by finishBatch. Events stay queued while their
 * request is under way, and inFlight_ counts how many at the front belong to it. onSent passes the
 * outcome to finishBatch, which removes those events or keeps them for a retry. A non-null
 * pending_ means a request is running. Nothing here locks, so calls and completions must share one
 * thread.
 */
#include "Platform/PostHogClient.hpp"

#include "Platform/UUIDText.hpp"

#include <gio/gio.h>
#include <libsoup/soup.h>

#include <algorithm>
#include <string>
#include <utility>

namespace tolm::platform {

namespace {

constexpr guint kRequestTimeoutSeconds = 30;
// Retries wait one timed-send interval, doubling up to sixteen of them.
constexpr int kMaxBackoffDoublings = 4;

bool isLoopbackHost(const char* host)
{
    if (g_ascii_strcasecmp(host, "localhost") == 0) {
        return true;
    }
    const GObjectPtr<GInetAddress> address(g_inet_address_new_from_string(host));
    return address && g_inet_address_get_is_loopback(address.get());
}

} // namespace

// Outlives the client when the client goes while its request is under way:
// the completion then finds `client` cleared and only frees what it holds.
struct PostHogClient::PendingRequest {
    PostHogClient* client;
    GObjectPtr<SoupMessage> message;
    GObjectPtr<GCancellable> cancellable;
};

bool PostHogClient::isUsableHost(std::string_view host)
{
    // Printable ASCII only: GUri would let white space and line breaks through.
    if (host.empty() || !std::all_of(host.begin(), host.end(), [](char c) { return c > ' ' && c < 0x7f; })) {
        return false;
    }
    const std::string text(host);
    // Parses absolute URIs only, so a bare "example.org" without a scheme is refused.
    GUri* uri = g_uri_parse(text.c_str(), G_URI_FLAGS_NONE, nullptr);
    if (uri == nullptr) {
        return false;
    }
    const char* scheme = g_uri_get_scheme(uri);
    const char* hostName = g_uri_get_host(uri);
    // create appends a path to this text; after a query or fragment it would become part of that
    // instead.
    bool usable = hostName != nullptr && *hostName != '\0' && g_uri_get_userinfo(uri) == nullptr
        && g_uri_get_query(uri) == nullptr && g_uri_get_fragment(uri) == nullptr;
    if (usable) {
        // Plain HTTP only where nothing leaves the machine.
        usable = g_ascii_strcasecmp(scheme, "https") == 0
            || (g_ascii_strcasecmp(scheme, "http") == 0 && isLoopbackHost(hostName));
    }
    g_uri_unref(uri);
    return usable;
}

// Returns null if the token is empty or the host unusable, so callers must be ready to go without
// a client.
std::unique_ptr<PostHogClient> PostHogClient::create(PostHogConfiguration configuration, Scheduler* scheduler)
{
    if (configuration.projectToken.empty() || !isUsableHost(configuration.host)) {
        return nullptr;
    }
    std::string batchURL = configuration.host;
    while (!batchURL.empty() && batchURL.back() == '/') {
        batchURL.pop_back();
    }
    batchURL += "/batch/";
    return std::unique_ptr<PostHogClient>(new PostHogClient(std::move(configuration), std::move(batchURL), scheduler));
}

PostHogClient::PostHogClient(PostHogConfiguration configuration, std::string batchURL, Scheduler* scheduler)
    : configuration_(std::move(configuration)),
      batchURL_(std::move(batchURL)),
      optedOut_(configuration_.optOut),
      ownScheduler_(scheduler != nullptr ? nullptr : std::make_unique<MainContextScheduler>()),
      scheduler_(scheduler != nullptr ? *scheduler : *ownScheduler_)
{
    const std::string generated = randomUUIDText();
    // The provider is offered a fresh id and has the last word, so it can return one it kept from
    // earlier.
    anonymousId_ = configuration_.anonymousIdProvider ? configuration_.anonymousIdProvider(generated) : generated;

    // libsoup checks server certificates against the system's trust store by
    // default; redirects are not followed, so a batch never goes anywhere else.
    session_.reset(soup_session_new_with_options("timeout", kRequestTimeoutSeconds, "user-agent", "TolmMarkdown",
                                                 nullptr));

    scheduleTimedSend();
}

void PostHogClient::scheduleTimedSend()
{
    // Each firing arms the next, so the timer goes on when flush has nothing to send, and a batch
    // held for a retry leaves at the first firing after its wait. The minimum of 1 ms keeps a zero
    // interval from rearming without any pause.
    timedSend_ = scheduler_.postAfter(std::max(configuration_.flushInterval, std::chrono::milliseconds(1)), [this] {
        scheduleTimedSend();
        flush();
    });
}

PostHogClient::~PostHogClient()
{
    // The request is not deleted here, as its completion is still to come and onSent frees it.
    // Events still queued are lost with the client; no last flush is made.
    if (pending_ != nullptr) {
        pending_->client = nullptr;
        g_cancellable_cancel(pending_->cancellable.get());
    }
}

void PostHogClient::capture(std::string name, const std::optional<std::string>& distinctId,
                            nlohmann::json properties, SystemTime timestamp)
{
    if (optedOut_) {
        return;
    }
    PostHogEvent event{std::move(name), std::move(properties), timestamp};
    // Filters run in order, each on the result of the one before; the first to return nothing
    // drops the event.
    for (const auto& filter : configuration_.beforeSend) {
        auto kept = filter(std::move(event));
        if (!kept) {
            return;
        }
        event = std::move(*kept);
    }
    // Setting a key on a JSON array or string would throw, so properties that are no object are
    // replaced by an empty one.
    if (!event.properties.is_object()) {
        event.properties = nlohmann::json::object();
    }
    // Added after the filters: these belong to the protocol, not to the event.
    event.properties["distinct_id"] = distinctId.value_or(anonymousId_);
    if (configuration_.personProfiles != PostHogPersonProfiles::always) {
        // This client never identifies anyone, so profiles for identified
        // users only means none.
        event.properties["$process_person_profile"] = false;
    }
    // The service drops a second copy of an event with the same uuid, so a
    // batch sent again after a lost reply is not counted twice.
    queue_.push_back({
        {"uuid", randomUUIDText()},
        {"event", std::move(event.name)},
        {"properties", std::move(event.properties)},
        {"timestamp", formatInternetDateTime(event.timestamp)},
    });
    // The oldest events go first, and those may belong to the running request. Counting inFlight_
    // down keeps finishBatch from erasing unsent events: with 3 in flight and a limit of 3, a new
    // event drops one, and success then erases 2 and leaves the new one.
    while (queue_.size() > configuration_.maxQueueSize) {
        queue_.pop_front();
        if (inFlight_ > 0) {
            --inFlight_;
        }
    }
    if (queue_.size() >= configuration_.flushAt) {
        flush();
    }
}

void PostHogClient::flush()
{
    // Callers may call at any time: a running request, an empty queue or an unfinished retry wait
    // makes this do nothing, and the events stay queued.
    if (pending_ != nullptr || queue_.empty() || scheduler_.now() < retryNotBefore_) {
        return;
    }
    inFlight_ = queue_.size();
    nlohmann::json body{{"api_key", configuration_.projectToken}, {"batch", nlohmann::json::array()}};
    for (const auto& event : queue_) {
        body["batch"].push_back(event);
    }
    // Texts that are not valid UTF-8 are replaced rather than thrown on.
    const std::string text = body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);

    SoupMessage* message = soup_message_new("POST", batchURL_.c_str());
    soup_message_add_flags(message, SOUP_MESSAGE_NO_REDIRECT);
    GBytes* bytes = g_bytes_new(text.data(), text.size());
    soup_message_set_request_body_from_bytes(message, "application/json", bytes);
    g_bytes_unref(bytes);

    // Shared with onSent, which owns and deletes it; pending_ only lets the client find and cancel
    // it.
    pending_ =
        new PendingRequest{this, GObjectPtr<SoupMessage>(message), GObjectPtr<GCancellable>(g_cancellable_new())};
    soup_session_send_and_read_async(session_.get(), message, G_PRIORITY_DEFAULT, pending_->cancellable.get(),
                                     &PostHogClient::onSent, pending_);
}

void PostHogClient::onSent(GObject* source, GAsyncResult* result, void* data)
{
    const std::unique_ptr<PendingRequest> pending(static_cast<PendingRequest*>(data));
    GError* error = nullptr;
    // The reply's body is not needed, but finishing the call is what reveals a transport error.
    if (GBytes* reply = soup_session_send_and_read_finish(SOUP_SESSION(source), result, &error)) {
        g_bytes_unref(reply);
    }
    if (pending->client != nullptr) {
        // Cleared before finishBatch, which may flush again: flush refuses while pending_ is set,
        // and stores the next request there.
        pending->client->pending_ = nullptr;
        // Status 0 stands for no usable response. The message belongs to `error`, which is
        // therefore freed only after this call.
        pending->client->finishBatch(error != nullptr ? 0 : soup_message_get_status(pending->message.get()),
                                     error != nullptr ? error->message : nullptr);
    }
    g_clear_error(&error);
}

void PostHogClient::finishBatch(unsigned status, const char* errorMessage)
{
    const std::size_t sent = inFlight_;
    inFlight_ = 0;
    const bool delivered = errorMessage == nullptr && status >= 200 && status < 300;
    // Transport errors, server errors and 429 may pass, so the batch is kept; any other status
    // outside 200 to 299 is final.
    const bool retry = errorMessage != nullptr || status >= 500 || status == 429;
    if (retry) {
        ++failures_;
        // With an interval of 10 s the waits are 10, 20, 40, 80 and then 160 s for the fifth and
        // each later failure in a row.
        retryNotBefore_ = scheduler_.now()
            + configuration_.flushInterval * (1 << std::min(failures_ - 1, kMaxBackoffDoublings));
        logger_.debug(errorMessage != nullptr
                          ? "Usage events not delivered (" + std::string(errorMessage) + "); will retry"
                          : "Usage events not delivered (HTTP " + std::to_string(status) + "); will retry");
        return;
    }
    // Refused events are removed as well; otherwise the same batch would be refused again and hold
    // up everything behind it.
    queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(sent));
    failures_ = 0;
    retryNotBefore_ = {};
    if (!delivered) {
        logger_.warning("The analytics service refused " + std::to_string(sent) + " usage events (HTTP "
                        + std::to_string(status) + "); they were dropped");
        return;
    }
    // Events captured during the request may have reached flushAt while flush was refusing, so
    // they go now instead of waiting for the timer.
    if (queue_.size() >= configuration_.flushAt) {
        flush();
    }
}

} // namespace tolm::platform
