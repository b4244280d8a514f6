/*
 * Listens for file drags on the target widget and shows the overlay from enter until leave or
 * drop. dropped() turns the list into local paths and passes them to the opener in one call, so a
 * drop of three items, one of them remote, opens two together.
 */
#include "App/Gtk/FileDropOverlay.hpp"

#include "Session/ItemOpener.hpp"

#include <gdk/gdk.h>

#include <filesystem>
#include <vector>

namespace tolm::app {

FileDropOverlay::FileDropOverlay(Gtk::Widget& target, session::ItemOpener& opener)
    : Gtk::Box(Gtk::Orientation::VERTICAL), opener_(opener),
      dropTarget_(Gtk::DropTarget::create(GDK_TYPE_FILE_LIST, Gdk::DragAction::COPY))
{
    set_name("drop-overlay");
    add_css_class("drop-overlay");
    // The overlay must not become the pointer's target, or it would come between the drag and the
    // widget that listens for it.
    set_can_target(false);
    set_visible(false);
    set_margin(12);
    hint_.add_css_class("drop-overlay-hint");
    hint_.set_halign(Gtk::Align::CENTER);
    hint_.set_valign(Gtk::Align::CENTER);
    hint_.set_vexpand(true);
    append(hint_);

    dropTarget_->signal_enter().connect(
        [this](double, double) {
            set_visible(true);
            return Gdk::DragAction::COPY;
        },
        false);
    dropTarget_->signal_leave().connect([this] { set_visible(false); });
    dropTarget_->signal_drop().connect([this](const Glib::ValueBase& value, double, double) { return dropped(value); },
                                       false);
    target.add_controller(dropTarget_);
}

bool FileDropOverlay::dropped(const Glib::ValueBase& value)
{
    // A drop ends the hover too, so the hint goes here as well as on leave.
    set_visible(false);
    std::vector<std::filesystem::path> urls;
    if (G_VALUE_HOLDS(value.gobj(), GDK_TYPE_FILE_LIST)) {
        auto* list = static_cast<GdkFileList*>(g_value_get_boxed(value.gobj()));
        GSList* files = list != nullptr ? gdk_file_list_get_files(list) : nullptr;
        for (GSList* entry = files; entry != nullptr; entry = entry->next) {
            // Files without a local path (a remote location) cannot be read here.
            if (char* path = g_file_get_path(G_FILE(entry->data))) {
                urls.emplace_back(path);
                // The path string belongs to the caller; the vector already has its own copy.
                g_free(path);
            }
        }
        // Frees only the list's links, as the files still belong to the dropped value.
        g_slist_free(files);
    }
    // With no local path the opener is not called, yet the drop still counts as handled.
    if (!urls.empty()) {
        opener_.open(urls, "drag_drop");
    }
    return true;
}

} // namespace tolm::app
