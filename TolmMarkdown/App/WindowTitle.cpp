#include "App/WindowTitle.hpp"

#include <glib.h>

namespace tolm::app {

std::string windowTitle(const std::optional<session::OpenDocument>& document)
{
    static constexpr const char* kName = "Tolm Markdown";
    if (!document) {
        return kName;
    }
    // A file name need not be UTF-8; a title must be.
    char* shown = g_filename_display_name(document->url.filename().c_str());
    std::string title = std::string(document->isDirty ? "\u2022 " : "") + shown + " \u2014 " + kName;
    g_free(shown);
    return title;
}

} // namespace tolm::app
