#pragma once

#include "Platform/GObjectPtr.hpp"
#include "Platform/MainContext.hpp"
#include "Support/MainLoopWait.hpp"

#include <gtest/gtest.h>

#include <gio/gio.h>
#include <libsoup/soup.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tolm::test {

// One request the server received.
struct ReceivedRequest {
    std::string method;
    std::string path;
    std::string contentType;
    std::string body;

    nlohmann::json json() const { return nlohmann::json::parse(body); }
};

// A SoupServer on 127.0.0.1 with a thread and main context of its own, as a
// real server would be. Answers each request with the next queued status,
// then with 200. Served from the test's own main loop, an HTTPS server could
// deadlock when it stops: closing a connection waits for its TLS handshake,
// which waits for a client that only that blocked main loop can move on.
class LoopbackBatchServer {
public:
    // Port 0 picks a free port. A certificate makes it an HTTPS server.
    explicit LoopbackBatchServer(guint port = 0, GTlsCertificate* certificate = nullptr)
        : shared_(std::make_shared<Shared>())
    {
        std::promise<Started> started;
        std::future<Started> listening = started.get_future();
        if (certificate != nullptr) {
            g_object_ref(certificate);
        }
        thread_ = std::thread(&LoopbackBatchServer::serve, shared_, port, certificate, std::move(started));
        const Started result = listening.get();
        EXPECT_TRUE(result.error.empty()) << result.error;
        port_ = result.port;
    }

    ~LoopbackBatchServer()
    {
        g_main_context_invoke(
            shared_->context,
            +[](gpointer loop) -> gboolean {
                g_main_loop_quit(static_cast<GMainLoop*>(loop));
                return G_SOURCE_REMOVE;
            },
            shared_->loop);
        // The clients' side of the closing connections runs on this loop.
        const Shared& shared = *shared_;
        if (spinUntil([&] { return shared.stopped.load(); }, std::chrono::seconds(10))) {
            thread_.join();
        } else {
            ADD_FAILURE() << "the loopback server did not stop";
            thread_.detach();  // it keeps what it uses alive
        }
    }

    LoopbackBatchServer(const LoopbackBatchServer&) = delete;
    LoopbackBatchServer& operator=(const LoopbackBatchServer&) = delete;

    guint port() const { return port_; }
    std::string url(const char* scheme = "http") const
    {
        return std::string(scheme) + "://127.0.0.1:" + std::to_string(port_);
    }

    void respondWith(std::vector<guint> statuses)
    {
        const std::lock_guard lock(shared_->mutex);
        shared_->statuses.assign(statuses.begin(), statuses.end());
    }

    // The body of every later answer; a JSON acknowledgement until set.
    void replyWith(std::string body)
    {
        const std::lock_guard lock(shared_->mutex);
        shared_->reply = std::move(body);
    }

    // What the server has received so far.
    std::vector<ReceivedRequest> requests() const
    {
        const std::lock_guard lock(shared_->mutex);
        return shared_->requests;
    }

    bool waitForRequests(std::size_t count, std::chrono::milliseconds limit = std::chrono::seconds(10))
    {
        return spinUntil([&] { return requests().size() >= count; }, limit);
    }

private:
    // What the server thread and the test share; the thread holds it too, so
    // that a thread that never stops still has it.
    struct Shared {
        GMainContext* context = g_main_context_new();
        GMainLoop* loop = g_main_loop_new(context, FALSE);
        std::atomic<bool> stopped{false};
        std::mutex mutex;
        std::deque<guint> statuses;
        std::vector<ReceivedRequest> requests;
        std::string reply = R"({"status":"Ok"})";

        Shared() = default;
        Shared(const Shared&) = delete;
        Shared& operator=(const Shared&) = delete;
        ~Shared()
        {
            g_main_loop_unref(loop);
            g_main_context_unref(context);
        }
    };

    struct Started {
        guint port = 0;
        std::string error;
    };

    static void serve(std::shared_ptr<Shared> shared, guint port, GTlsCertificate* certificate,
                      std::promise<Started> started)
    {
        g_main_context_push_thread_default(shared->context);
        const platform::GObjectPtr<GTlsCertificate> heldCertificate(certificate);
        platform::GObjectPtr<SoupServer> server(
            static_cast<SoupServer*>(soup_server_new("tls-certificate", certificate, nullptr)));
        soup_server_add_handler(server.get(), nullptr, &LoopbackBatchServer::handle, shared.get(), nullptr);
        GError* error = nullptr;
        const platform::GObjectPtr<GInetAddress> loopback(g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4));
        const platform::GObjectPtr<GSocketAddress> address(g_inet_socket_address_new(loopback.get(), port));
        Started result;
        if (soup_server_listen(server.get(), address.get(),
                               certificate != nullptr ? SOUP_SERVER_LISTEN_HTTPS : SoupServerListenOptions(0),
                               &error)) {
            GSList* uris = soup_server_get_uris(server.get());
            result.port = static_cast<guint>(g_uri_get_port(static_cast<GUri*>(uris->data)));
            g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
        } else {
            result.error = error->message;
            g_clear_error(&error);
        }
        started.set_value(std::move(result));

        g_main_loop_run(shared->loop);
        // Closing waits for any TLS handshake under way, so for its client.
        soup_server_disconnect(server.get());
        server.reset();
        g_main_context_pop_thread_default(shared->context);
        shared->stopped = true;
        g_main_context_wakeup(g_main_context_default());
    }

    static void handle(SoupServer*, SoupServerMessage* message, const char* path, GHashTable*, gpointer data)
    {
        auto& shared = *static_cast<Shared*>(data);
        ReceivedRequest request;
        request.method = soup_server_message_get_method(message);
        request.path = path;
        if (const char* type = soup_message_headers_get_content_type(
                soup_server_message_get_request_headers(message), nullptr)) {
            request.contentType = type;
        }
        GBytes* body = soup_message_body_flatten(soup_server_message_get_request_body(message));
        gsize size = 0;
        const auto* bytes = static_cast<const char*>(g_bytes_get_data(body, &size));
        request.body.assign(bytes != nullptr ? bytes : "", size);
        g_bytes_unref(body);

        guint status = SOUP_STATUS_OK;
        std::string reply;
        {
            const std::lock_guard lock(shared.mutex);
            shared.requests.push_back(std::move(request));
            if (!shared.statuses.empty()) {
                status = shared.statuses.front();
                shared.statuses.pop_front();
            }
            reply = shared.reply;
        }
        // A test may be waiting on its main loop for this request.
        g_main_context_wakeup(g_main_context_default());

        soup_server_message_set_status(message, status, nullptr);
        soup_server_message_set_response(message, "application/json", SOUP_MEMORY_COPY, reply.data(), reply.size());
    }

    std::shared_ptr<Shared> shared_;
    std::thread thread_;
    guint port_ = 0;
};

} // namespace tolm::test
