/*
 * Turns an open request into a native chooser for one file or one folder, and passes the choice on
 * through a callback. The chooser runs asynchronously: presentOpenPanel() returns once it is
 * shown, and the response handler calls back later, on acceptance only.
 */
#include "App/Gtk/FileChooserDisplay.hpp"

#include "Workspace/Gtk/FileManagerReveal.hpp"

#include <giomm/file.h>
#include <gtkmm/dialog.h>
#include <gtkmm/filefilter.h>

namespace tolm::app {

void FileChooserDisplay::presentOpenPanel(const session::OpenPanelRequest& request,
                                          std::function<void(const std::filesystem::path&)> chosen)
{
    const auto action = request.choosesFiles ? Gtk::FileChooser::Action::OPEN : Gtk::FileChooser::Action::SELECT_FOLDER;
    // GTK does not keep a native chooser alive by itself, so the member must hold it until the
    // response.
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
        // A reference of its own keeps this chooser alive to the end of the handler, even if the
        // callback opens another panel and so replaces chooser_.
        const auto chooser = chooser_;
        if (response == static_cast<int>(Gtk::ResponseType::ACCEPT)) {
            // A choice without a local path is dropped, and the callback is not called.
            if (const auto file = chooser->get_file(); file && !file->get_path().empty()) {
                chosen(file->get_path());
            }
        }
        chooser->hide();
    });
    // The message joins the title: "Open" with "Pick a folder" reads "Open — Pick a folder".
    if (request.message) {
        chooser_->set_title(request.title + " — " + *request.message);
    }
    chooser_->show();
}

void FileChooserDisplay::revealInFileManager(const std::filesystem::path& url)
{
    workspace::revealInFileManager(url);
}

} // namespace tolm::app
