#include "App/Gtk/FileChooserDisplay.hpp"

#include <gio/gio.h>
#include <giomm/file.h>
#include <gtkmm/dialog.h>
#include <gtkmm/filefilter.h>

namespace tolm::app {

void FileChooserDisplay::presentOpenPanel(const session::OpenPanelRequest& request,
                                          std::function<void(const std::filesystem::path&)> chosen)
{
    const auto action = request.choosesFiles ? Gtk::FileChooser::Action::OPEN : Gtk::FileChooser::Action::SELECT_FOLDER;
    chooser_ = Gtk::FileChooserNative::create(request.title, parent_, action, "Open", "Cancel");
    chooser_->set_modal(true);
    chooser_->set_select_multiple(false);
    if (!request.fileTypes.empty()) {
        auto filter = Gtk::FileFilter::create();
        filter->set_name("Markdown");
        for (const auto& type : request.fileTypes) {
            filter->add_mime_type(type);
        }
        // Desktops without a Markdown MIME entry for these names still show them.
        for (const char* pattern : {"*.md", "*.markdown", "*.mdown", "*.MD", "*.Markdown", "*.MARKDOWN", "*.MDOWN"}) {
            filter->add_pattern(pattern);
        }
        chooser_->add_filter(filter);
    }
    if (request.startFolder) {
        chooser_->set_current_folder(Gio::File::create_for_path(request.startFolder->string()));
    }
    chooser_->signal_response().connect([this, chosen = std::move(chosen)](int response) {
        const auto chooser = chooser_;
        if (response == static_cast<int>(Gtk::ResponseType::ACCEPT)) {
            if (const auto file = chooser->get_file(); file && !file->get_path().empty()) {
                chosen(file->get_path());
            }
        }
        chooser->hide();
    });
    if (request.message) {
        chooser_->set_title(request.title + " — " + *request.message);
    }
    chooser_->show();
}

void FileChooserDisplay::revealInFileManager(const std::filesystem::path& url)
{
    // The file manager's own interface selects the item; without one the
    // folder opens. Never through a shell, and never waiting on the bus.
    GFile* file = g_file_new_for_path(url.c_str());
    char* uri = g_file_get_uri(file);
    GFile* parent = g_file_get_parent(file);
    char* parentURI = parent != nullptr ? g_file_get_uri(parent) : nullptr;
    const char* items[] = {uri, nullptr};
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (bus != nullptr) {
        g_dbus_connection_call(
            bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1",
            "ShowItems", g_variant_new("(^ass)", items, ""), nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr,
            [](GObject* source, GAsyncResult* result, gpointer data) {
                char* folder = static_cast<char*>(data);
                GVariant* answer = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, nullptr);
                if (answer != nullptr) {
                    g_variant_unref(answer);
                } else if (folder != nullptr) {
                    g_app_info_launch_default_for_uri_async(folder, nullptr, nullptr, nullptr, nullptr);
                }
                g_free(folder);
            },
            parentURI);
        g_object_unref(bus);
    } else {
        if (parentURI != nullptr) {
            g_app_info_launch_default_for_uri_async(parentURI, nullptr, nullptr, nullptr, nullptr);
        }
        g_free(parentURI);
    }
    g_free(uri);
    g_clear_object(&parent);
    g_object_unref(file);
}

} // namespace tolm::app
