/*
 * Sorts incoming URIs into local files and everything else, and passes each group on in one call,
 * files first. Files that come while no file handler is set collect in a list shared by the whole
 * process, which whoever installs a handler has to empty.
 */
#include "Services/AppDelegate.hpp"

#include <glib.h>

namespace tolm::services {
namespace {

bool isFileURI(const std::string& uri)
{
    // The scheme is a newly allocated string, or null for text without one; such text counts as
    // not a file and goes to the custom handler.
    char* scheme = g_uri_parse_scheme(uri.c_str());
    const bool file = scheme != nullptr && g_ascii_strcasecmp(scheme, "file") == 0;
    g_free(scheme);
    return file;
}

} // namespace

std::vector<std::filesystem::path>& AppDelegate::pendingFileURLs()
{
    static std::vector<std::filesystem::path> pending;
    return pending;
}

void AppDelegate::receive(const std::vector<std::string>& uris)
{
    std::vector<std::filesystem::path> files;
    std::vector<std::string> others;
    for (const auto& uri : uris) {
        if (!isFileURI(uri)) {
            others.push_back(uri);
            continue;
        }
        // A file URL of another machine, or one that does not decode to a
        // path, names nothing this program can open.
        char* host = nullptr;
        char* path = g_filename_from_uri(uri.c_str(), &host, nullptr);
        // No host, localhost and this machine's own name all count as local; the first two compare
        // without regard to letter case or absence.
        const bool local = host == nullptr || g_ascii_strcasecmp(host, "localhost") == 0 ||
                           g_strcmp0(host, g_get_host_name()) == 0;
        if (path != nullptr && local) {
            files.emplace_back(path);
        }
        // Both strings belong to the caller, and g_free accepts null, so rejected URIs need no
        // separate path.
        g_free(path);
        g_free(host);
    }
    if (!files.empty()) {
        deliverFiles(files);
    }
    if (!others.empty() && customHandler_) {
        customHandler_(others);
    }
}

void AppDelegate::openFile(const std::filesystem::path& path)
{
    deliverFiles({path});
}

void AppDelegate::deliverFiles(const std::vector<std::filesystem::path>& files)
{
    // The handler runs within this call. Setting one later does not deliver the files already
    // pending.
    if (handler_) {
        handler_(files);
    } else {
        auto& pending = pendingFileURLs();
        pending.insert(pending.end(), files.begin(), files.end());
    }
}

} // namespace tolm::services
