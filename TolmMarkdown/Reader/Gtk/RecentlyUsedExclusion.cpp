#include "Reader/Gtk/RecentlyUsedExclusion.hpp"

#include "Platform/GObjectPtr.hpp"
#include "Platform/MainContext.hpp"

#include <gtk/gtk.h>

#include <list>
#include <memory>

namespace tolm::reader {
namespace {

// Well inside GTK's quarter of a second between adding a file and writing the list.
constexpr auto kLookEvery = std::chrono::milliseconds(10);

struct Watch {
    std::string uri;
    std::chrono::steady_clock::time_point until;
    platform::ScheduledTask next;
};

platform::MainContextScheduler& scheduler()
{
    static platform::MainContextScheduler shared;
    return shared;
}

std::list<Watch>& watches()
{
    static std::list<Watch> running;
    return running;
}

void look(std::list<Watch>::iterator watch)
{
    GError* error = nullptr;
    const bool removed = gtk_recent_manager_remove_item(gtk_recent_manager_get_default(), watch->uri.c_str(), &error);
    g_clear_error(&error);
    if (removed || scheduler().now() >= watch->until) {
        watches().erase(watch);
        return;
    }
    watch->next = scheduler().postAfter(kLookEvery, [watch] { look(watch); });
}

} // namespace

void RecentlyUsedExclusion::keepOut(const std::string& fileURI, std::chrono::milliseconds limit)
{
    // GTK keys the item by the URI its GFile gives back, which may be spelled
    // differently from the one it was handed (a path with "." or "//").
    const platform::GObjectPtr<GFile> file(g_file_new_for_uri(fileURI.c_str()));
    gchar* key = g_file_get_uri(file.get());
    auto& running = watches();
    const auto watch = running.insert(running.end(), Watch{key, scheduler().now() + limit, {}});
    g_free(key);
    look(watch);
}

} // namespace tolm::reader
