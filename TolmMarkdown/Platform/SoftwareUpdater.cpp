/*
 * Runs update sessions, from a feed request to a notice and its answer. A check sends one
 * asynchronous request whose callbacks collect the body and hand it, or an error text, back to the
 * updater, which then reports, waits for attention or shows the update. The phase decides what a
 * new check may do, and a session that ends returns it to idle. The request object belongs to its
 * callbacks, not to the updater, so either can go first.
 */
#include "Platform/SoftwareUpdater.hpp"

#include "Platform/UpdateFeed.hpp"

#include <libsoup/soup.h>

#include <utility>

namespace tolm::platform {
namespace {

// Goes through a variadic call, so the type must stay the unsigned int that the property expects.
constexpr unsigned kRequestTimeoutSeconds = 30;
constexpr gsize kReadChunk = 16 * 1024;

} // namespace

// One feed request under way. The updater lets go of it when it is
// destroyed first; the request then only cleans up after itself.
struct SoftwareUpdater::Request {
    SoftwareUpdater* owner = nullptr;
    GObjectPtr<GCancellable> cancellable{g_cancellable_new()};
    GObjectPtr<SoupMessage> message;
    GObjectPtr<GInputStream> stream;
    std::string body;

    explicit Request(SoftwareUpdater* updater) : owner(updater) {}

    // Hands the feed's body, or why there is none, to the updater, if it is
    // still there, and ends the request.
    static void finish(Request* request, tl::expected<std::string, std::string> body)
    {
        // The owner is read before the request is freed, and the updater's pointer is cleared
        // before the outcome is handled, because handling it calls the delegate, which may start
        // another check.
        SoftwareUpdater* updater = request->owner;
        delete request;
        if (updater != nullptr) {
            updater->request_ = nullptr;
            updater->finishFetch(std::move(body));
        }
    }

    static void readMore(Request* request)
    {
        g_input_stream_read_bytes_async(request->stream.get(), kReadChunk, G_PRIORITY_DEFAULT,
                                        request->cancellable.get(), &Request::onRead, request);
    }

    static void onSent(GObject* source, GAsyncResult* result, gpointer data)
    {
        auto* request = static_cast<Request*>(data);
        GError* error = nullptr;
        request->stream.reset(soup_session_send_finish(SOUP_SESSION(source), result, &error));
        if (!request->stream) {
            std::string message = error->message;
            g_error_free(error);
            finish(request, tl::unexpected(std::move(message)));
            return;
        }
        const guint status = soup_message_get_status(request->message.get());
        // Redirects are not followed, so a 302 also ends here as a failure.
        if (status != SOUP_STATUS_OK) {
            finish(request, tl::unexpected("The update feed answered with status " + std::to_string(status) + "."));
            return;
        }
        readMore(request);
    }

    static void onRead(GObject* source, GAsyncResult* result, gpointer data)
    {
        auto* request = static_cast<Request*>(data);
        GError* error = nullptr;
        GBytes* bytes = g_input_stream_read_bytes_finish(G_INPUT_STREAM(source), result, &error);
        if (bytes == nullptr) {
            std::string message = error->message;
            g_error_free(error);
            finish(request, tl::unexpected(std::move(message)));
            return;
        }
        gsize size = 0;
        const auto* chunk = static_cast<const char*>(g_bytes_get_data(bytes, &size));
        request->body.append(chunk != nullptr ? chunk : "", size);
        g_bytes_unref(bytes);
        // An empty chunk marks the end. The limit is tested after appending, so the body can pass
        // it by at most one chunk, 16384 bytes, before the request fails.
        if (size == 0) {
            finish(request, std::move(request->body));
        } else if (request->body.size() > UpdateFeed::kMaximumBytes) {
            // A feed is small; an endless answer is not read to its end.
            g_cancellable_cancel(request->cancellable.get());
            finish(request, tl::unexpected(std::string("The update feed is too large.")));
        } else {
            readMore(request);
        }
    }
};

SoftwareUpdater::SoftwareUpdater(UpdaterConfiguration configuration, UpdaterDelegate& delegate,
                                 UpdaterUserInterface& ui)
    : configuration_(std::move(configuration)), delegate_(delegate), ui_(ui)
{
    session_.reset(soup_session_new_with_options("timeout", kRequestTimeoutSeconds, "user-agent", "TolmMarkdown",
                                                 nullptr));
    if (configuration_.tlsDatabase != nullptr) {
        // The session takes its own reference; the caller's pointer is not kept.
        soup_session_set_tls_database(session_.get(), std::exchange(configuration_.tlsDatabase, nullptr));
    }
}

SoftwareUpdater::~SoftwareUpdater()
{
    // Cancelling makes the pending call complete with an error; its callback finds no owner and
    // just frees the request.
    if (request_ != nullptr) {
        request_->owner = nullptr;
        g_cancellable_cancel(request_->cancellable.get());
    }
}

void SoftwareUpdater::startAutomaticChecks()
{
    if (!timer_) {
        scheduleCheck(configuration_.firstCheckDelay);
    }
}

void SoftwareUpdater::scheduleCheck(std::chrono::seconds delay)
{
    timer_ = scheduler_.postAfter(delay, [this] {
        // With the default settings the checks come 60 seconds after the start and then every 24
        // hours; the next one is set even when this one is refused.
        scheduleCheck(configuration_.checkInterval);
        checkInBackground();
    });
}

void SoftwareUpdater::checkForUpdates()
{
    switch (phase_) {
    case Phase::idle:
        fetch(true);
        break;
    case Phase::checking:
        // The request under way is kept; its outcome will now be shown as if the user had started
        // it.
        userInitiated_ = true;
        break;
    case Phase::waitingForAttention:
        userInitiated_ = true;
        delegate_.willHandleShowingUpdate(true, *update_, UpdateState{true});
        delegate_.didReceiveUserAttention(*update_);
        show(*update_);
        break;
    case Phase::showing:
        break;
    }
}

void SoftwareUpdater::checkInBackground()
{
    if (phase_ == Phase::idle && delegate_.mayPerformUpdateCheck()) {
        fetch(false);
    }
}

void SoftwareUpdater::fetch(bool userInitiated)
{
    phase_ = Phase::checking;
    userInitiated_ = userInitiated;
    // The prefix test is case-sensitive, and an address that libsoup cannot parse gives null as
    // well. Both cases fail before this method returns.
    SoupMessage* message = configuration_.feedURL.rfind("https://", 0) == 0
                               ? soup_message_new("GET", configuration_.feedURL.c_str())
                               : nullptr;
    if (message == nullptr) {
        finishFetch(tl::unexpected(std::string("The update feed address is not usable.")));
        return;
    }
    // A redirect could lead anywhere, also away from HTTPS.
    soup_message_set_flags(message, SOUP_MESSAGE_NO_REDIRECT);
    request_ = new Request(this);
    request_->message.reset(message);
    soup_session_send_async(session_.get(), message, G_PRIORITY_DEFAULT, request_->cancellable.get(),
                            &Request::onSent, request_);
}

void SoftwareUpdater::finishFetch(tl::expected<std::string, std::string> body)
{
    // An error from the request skips the reading, so request and feed failures share the path
    // below.
    auto update =
        body.and_then([this](const std::string& feed) { return UpdateFeed::read(feed, configuration_.publicKey); });
    if (!update) {
        logger_.warning("Update check failed: " + update.error());
        if (userInitiated_) {
            ui_.showCheckFailed(update.error());
        }
        finishSession();
        return;
    }
    if (!UpdateFeed::isNewerBuild(update->build, configuration_.runningBuild) ||
        skippedBuilds_.contains(update->build)) {
        if (userInitiated_) {
            ui_.showUpToDate();
        }
        finishSession();
        return;
    }
    update_ = std::move(*update);
    bool handleShowing = true;
    // Only a scheduled check can leave the showing to the delegate; without its support for
    // reminders the notice appears at once.
    if (!userInitiated_ && delegate_.supportsGentleScheduledUpdateReminders()) {
        handleShowing = delegate_.shouldHandleShowingScheduledUpdate(*update_, ui_.applicationIsActive());
    }
    delegate_.willHandleShowingUpdate(handleShowing, *update_, UpdateState{userInitiated_});
    if (handleShowing) {
        show(*update_);
    } else {
        // The session stays open, so scheduled checks do nothing until the user asks for one.
        phase_ = Phase::waitingForAttention;
    }
}

void SoftwareUpdater::show(const AvailableUpdate& update)
{
    phase_ = Phase::showing;
    // The callback owns a copy of the update. Its own flag rejects a second answer from this
    // notice even when a later session is showing another one.
    ui_.showUpdate(update, lifetime_.guard([this, update, answered = false](UpdateChoice choice) mutable {
        if (answered || phase_ != Phase::showing) {
            return;
        }
        answered = true;
        delegate_.didMakeChoice(choice, update);
        // A choice other than these two records nothing, so a later check can offer the build
        // again.
        if (choice == UpdateChoice::install) {
            ui_.openReleasePage(update.releasePage);
        } else if (choice == UpdateChoice::skip) {
            skippedBuilds_.insert(update.build);
        }
        finishSession();
    }));
}

void SoftwareUpdater::finishSession()
{
    // The state is reset before the delegate hears of the end, so it may start a new check from
    // that call.
    phase_ = Phase::idle;
    update_.reset();
    userInitiated_ = false;
    delegate_.willFinishUpdateSession();
}

} // namespace tolm::platform
