#pragma once

#include <gtest/gtest.h>

#include <gio/gio.h>
#include <libsoup/soup.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace tolm::testing {

// Runs the default main context until `done` holds or the limit passes;
// returns whether `done` holds.
inline bool runMainLoopUntil(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    bool timedOut = false;
    const guint timeout = g_timeout_add(
        static_cast<guint>(limit.count()),
        +[](gpointer flag) -> gboolean {
            *static_cast<bool*>(flag) = true;
            return G_SOURCE_REMOVE;
        },
        &timedOut);
    while (!done() && !timedOut) {
        g_main_context_iteration(nullptr, TRUE);
    }
    if (!timedOut) {
        g_source_remove(timeout);
    }
    return done();
}

inline void runMainLoopFor(std::chrono::milliseconds duration)
{
    runMainLoopUntil([] { return false; }, duration);
}

// One request the server received.
struct ReceivedRequest {
    std::string method;
    std::string path;
    std::string contentType;
    std::string body;

    nlohmann::json json() const { return nlohmann::json::parse(body); }
};

// A SoupServer on 127.0.0.1 in the test process, served by the default main
// context. Answers each request with the next queued status, then with 200.
class LoopbackBatchServer {
public:
    // Port 0 picks a free port. A certificate makes it an HTTPS server.
    explicit LoopbackBatchServer(guint port = 0, GTlsCertificate* certificate = nullptr)
    {
        server_ = soup_server_new("tls-certificate", certificate, nullptr);
        soup_server_add_handler(server_, nullptr, &LoopbackBatchServer::handle, this, nullptr);
        GError* error = nullptr;
        GInetAddress* loopback = g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4);
        GSocketAddress* address = g_inet_socket_address_new(loopback, port);
        const bool listening = soup_server_listen(
            server_, address, certificate != nullptr ? SOUP_SERVER_LISTEN_HTTPS : SoupServerListenOptions(0), &error);
        g_object_unref(address);
        g_object_unref(loopback);
        EXPECT_TRUE(listening) << (error != nullptr ? error->message : "");
        g_clear_error(&error);
        GSList* uris = soup_server_get_uris(server_);
        if (uris != nullptr) {
            port_ = static_cast<guint>(g_uri_get_port(static_cast<GUri*>(uris->data)));
        }
        g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
    }

    ~LoopbackBatchServer()
    {
        soup_server_disconnect(server_);
        g_object_unref(server_);
    }

    LoopbackBatchServer(const LoopbackBatchServer&) = delete;
    LoopbackBatchServer& operator=(const LoopbackBatchServer&) = delete;

    guint port() const { return port_; }
    std::string url(const char* scheme = "http") const
    {
        return std::string(scheme) + "://127.0.0.1:" + std::to_string(port_);
    }

    void respondWith(std::vector<guint> statuses) { statuses_.assign(statuses.begin(), statuses.end()); }
    const std::vector<ReceivedRequest>& requests() const { return requests_; }

    bool waitForRequests(std::size_t count, std::chrono::milliseconds limit = std::chrono::seconds(5))
    {
        return runMainLoopUntil([&] { return requests_.size() >= count; }, limit);
    }

private:
    static void handle(SoupServer*, SoupServerMessage* message, const char* path, GHashTable*, gpointer data)
    {
        auto* self = static_cast<LoopbackBatchServer*>(data);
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
        self->requests_.push_back(std::move(request));

        guint status = SOUP_STATUS_OK;
        if (!self->statuses_.empty()) {
            status = self->statuses_.front();
            self->statuses_.pop_front();
        }
        soup_server_message_set_status(message, status, nullptr);
        static constexpr char reply[] = R"({"status":"Ok"})";
        soup_server_message_set_response(message, "application/json", SOUP_MEMORY_STATIC, reply, sizeof reply - 1);
    }

    SoupServer* server_ = nullptr;
    guint port_ = 0;
    std::deque<guint> statuses_;
    std::vector<ReceivedRequest> requests_;
};

} // namespace tolm::testing
