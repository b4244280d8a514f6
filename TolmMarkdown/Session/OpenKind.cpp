/*
 * Decides by directory check and file name how a path is opened, and asks GLib which content types
 * belong to those names.
 */
#include "Session/OpenKind.hpp"

#include "Rendering/DocumentLoader.hpp"

#include <gio/gio.h>

#include <system_error>

namespace tolm::session {

OpenKind classifyOpenItem(const std::filesystem::path& url)
{
    std::error_code error;
    // A path that cannot be examined counts as no directory, so its name decides.
    if (std::filesystem::is_directory(url, error)) return OpenKind::folder;
    return rendering::hasMarkdownExtension(url) ? OpenKind::markdown : OpenKind::unsupported;
}

std::vector<std::string> markdownContentTypes()
{
    std::vector<std::string> types;
    for (const char* name : {"file.md", "file.markdown", "file.mdown"}) {
        gboolean uncertain = FALSE;
        // With no data given, the guess rests on the name alone; uncertain or unknown answers are
        // left out.
        gchar* type = g_content_type_guess(name, nullptr, 0, &uncertain);
        if (type != nullptr && !uncertain && !g_content_type_is_unknown(type)) types.emplace_back(type);
        g_free(type);
    }
    // Named only when the system's type database holds it.
    GList* registered = g_content_types_get_registered();
    for (GList* item = registered; item != nullptr; item = item->next) {
        if (g_strcmp0(static_cast<const char*>(item->data), "text/markdown") == 0) {
            types.emplace_back("text/markdown");
            break;
        }
    }
    // The list and its strings belong to this function; the types were copied out of it.
    g_list_free_full(registered, g_free);
    return types;
}

} // namespace tolm::session
