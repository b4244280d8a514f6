#include "Reader/Gtk/AssetSchemeHandler.hpp"

#include "Platform/GObjectPtr.hpp"
#include "Reader/AssetScheme.hpp"

#include <libsoup/soup.h>

#include <memory>
#include <string>

namespace tolm::reader {
namespace {

constexpr char kRootKey[] = "tolm-image-root";

struct PendingAnswer {
    std::string uri;
    std::filesystem::path root;
    AssetResponse response;
};

void finish(WebKitURISchemeRequest* request, AssetResponse answer)
{
    auto* body = new std::string(std::move(answer.body));
    GBytes* bytes = g_bytes_new_with_free_func(body->data(), body->size(),
                                               [](gpointer data) { delete static_cast<std::string*>(data); }, body);
    const platform::GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes));
    const platform::GObjectPtr<WebKitURISchemeResponse> response(
        webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(g_bytes_get_size(bytes))));
    webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(answer.status), nullptr);
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    for (const auto& [name, value] : answer.headers) {
        soup_message_headers_append(headers, name.c_str(), value.c_str());
        if (name == "Content-Type") {
            webkit_uri_scheme_response_set_content_type(response.get(), value.c_str());
        }
    }
    webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes the headers
    webkit_uri_scheme_request_finish_with_response(request, response.get());
    g_bytes_unref(bytes);
}

void startRequest(WebKitURISchemeRequest* request, gpointer)
{
    auto pending = std::make_unique<PendingAnswer>();
    pending->uri = webkit_uri_scheme_request_get_uri(request);
    // The root is read here, on the main thread, where the view writes it.
    if (WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request)) {
        if (const auto* root = static_cast<const std::filesystem::path*>(g_object_get_data(G_OBJECT(view), kRootKey))) {
            pending->root = *root;
        }
    }
    const platform::GObjectPtr<GTask> task(g_task_new(
        request, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer) {
            auto* answer = static_cast<PendingAnswer*>(g_task_propagate_pointer(G_TASK(result), nullptr));
            finish(WEBKIT_URI_SCHEME_REQUEST(source), std::move(answer->response));
            delete answer;
        },
        nullptr));
    g_task_set_task_data(task.get(), pending.release(), nullptr);
    // Reading a file (an image on a slow disk) must never stall the window.
    g_task_run_in_thread(task.get(), [](GTask* running, gpointer, gpointer data, GCancellable*) {
        auto* answer = static_cast<PendingAnswer*>(data);
        answer->response = answerAssetRequest(answer->uri, answer->root);
        g_task_return_pointer(running, answer, nullptr);
    });
}

} // namespace

WebKitWebContext* readingWebContext()
{
    static WebKitWebContext* const context = [] {
        // The engine's default memory-pressure settings. A lower limit kept a
        // web process that held a big page tidying up every few seconds,
        // throwing away compiled script while a library compiled, and left
        // the process no smaller: a new web process every few documents is
        // what bounds its growth.
        auto* created = WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, nullptr));
        // One page at a time and no history: the browser models keep every
        // page left behind, and the web process grew with each document.
        webkit_web_context_set_cache_model(created, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
        webkit_web_context_register_uri_scheme(created, std::string(kAssetScheme).c_str(), startRequest, nullptr,
                                               nullptr);
        return created;
    }();
    return context;
}

void authorizeImageRoot(WebKitWebView* view, const std::filesystem::path& root)
{
    g_object_set_data_full(G_OBJECT(view), kRootKey, new std::filesystem::path(root),
                           [](gpointer data) { delete static_cast<std::filesystem::path*>(data); });
}

} // namespace tolm::reader
