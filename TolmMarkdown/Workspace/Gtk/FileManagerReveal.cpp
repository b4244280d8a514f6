/*
 * The path travels with the asynchronous D-Bus call as a heap copy, which the completion callback
 * reads for its fallback and then frees. Without a session bus there is no call to wait for, and
 * the fallback runs directly.
 */
#include "Workspace/Gtk/FileManagerReveal.hpp"

#include "Platform/GObjectPtr.hpp"

#include <gio/gio.h>

#include <string>

namespace tolm::workspace {

namespace {

std::string uriOf(const std::filesystem::path& path)
{
    const platform::GObjectPtr<GFile> file(g_file_new_for_path(path.c_str()));
    // The returned string belongs to the caller, so it is copied into `text` before being freed.
    char* uri = g_file_get_uri(file.get());
    std::string text = uri;
    g_free(uri);
    return text;
}

void openFolder(const std::filesystem::path& location)
{
    // A path that no longer exists counts as no folder here, so its parent is opened:
    // "/notes/gone.md" opens "/notes".
    const bool isFolder = g_file_test(location.c_str(), G_FILE_TEST_IS_DIR);
    const std::string uri = uriOf(isFolder ? location : location.parent_path());
    g_app_info_launch_default_for_uri_async(uri.c_str(), nullptr, nullptr, nullptr, nullptr);
}

void shown(GObject* source, GAsyncResult* result, gpointer data)
{
    auto* location = static_cast<std::filesystem::path*>(data);
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
    if (reply != nullptr) {
        g_variant_unref(reply);
    } else {
        g_clear_error(&error);
        openFolder(*location);
    }
    delete location;
}

} // namespace

void revealInFileManager(const std::filesystem::path& location)
{
    const platform::GObjectPtr<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
    if (!bus) {
        openFolder(location);
        return;
    }
    const std::string uri = uriOf(location);
    const char* uris[] = {uri.c_str(), nullptr};
    // "^as" reads `uris` up to its null entry, which must stay last. After 5000 ms the call fails
    // and `shown` takes the fallback.
    g_dbus_connection_call(bus.get(), "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                           "org.freedesktop.FileManager1", "ShowItems", g_variant_new("(^ass)", uris, ""), nullptr,
                           G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, shown, new std::filesystem::path(location));
}

} // namespace tolm::workspace
