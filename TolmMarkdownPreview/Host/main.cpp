// tolm-markdown-preview FILE [OUTPUT]: asks the preview plug-in for FILE's
// preview and writes it as one MHTML document to OUTPUT, or to standard output.
#include "TolmMarkdownPreview/Host/MHTMLWriter.hpp"
#include "TolmMarkdownPreview/Host/PreviewPlugin.hpp"

#include <glib.h>
#include <fcntl.h>
#include <glib/gstdio.h>

#include <cstdio>
#include <ext/stdio_filebuf.h>
#include <iostream>
#include <memory>
#include <string>
#include <system_error>

namespace {

constexpr int kUsageError = 2;

int fail(const std::string& message)
{
    std::cerr << "tolm-markdown-preview: " << message << '\n';
    return 1;
}

std::string fileLocation(const std::filesystem::path& file)
{
    std::unique_ptr<char, decltype(&g_free)> uri(g_filename_to_uri(file.c_str(), nullptr, nullptr), &g_free);
    return uri ? uri.get() : "";
}

// Written beside the destination and renamed over it, so that a reader never
// finds half a preview.
std::string writeFile(const std::filesystem::path& output, const tolm::PreviewDocument& document,
                      const std::string& location)
{
    const std::filesystem::path directory = output.has_parent_path() ? output.parent_path() : ".";
    std::string temporary = (directory / ("." + output.filename().string() + ".XXXXXX")).string();
    const int fd = g_mkstemp_full(temporary.data(), O_WRONLY | O_CLOEXEC, 0644);
    if (fd < 0) {
        return "cannot write " + output.string() + ": " + g_strerror(errno);
    }
    {
        // Written through the descriptor made with the name: the name could
        // have been replaced since (by a link elsewhere, say).
        __gnu_cxx::stdio_filebuf<char> file(fd, std::ios::out | std::ios::binary);
        std::ostream out(&file);
        tolm::writeMHTML(out, document, location);
        out.flush();
        if (!out || file.close() == nullptr) {
            g_remove(temporary.c_str());
            return "cannot write " + output.string();
        }
    }
    if (g_rename(temporary.c_str(), output.c_str()) != 0) {
        const int error = errno;
        g_remove(temporary.c_str());
        return "cannot write " + output.string() + ": " + g_strerror(error);
    }
    return {};
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3 || std::string_view(argv[1]).empty()) {
        std::cerr << "usage: tolm-markdown-preview FILE [OUTPUT]\n"
                     "Writes the preview of the Markdown FILE as an MHTML page to OUTPUT or standard output.\n";
        return kUsageError;
    }
    std::error_code error;
    const std::filesystem::path file = std::filesystem::absolute(argv[1], error);
    if (error) {
        return fail(std::string("cannot locate ") + argv[1] + ": " + error.message());
    }

    auto plugin = tolm::PreviewPlugin::load(tolm::PreviewPlugin::defaultLocation());
    if (const auto* reason = std::get_if<std::string>(&plugin)) {
        return fail(*reason);
    }
    auto preview = std::get<tolm::PreviewPlugin>(plugin).preview(file);
    if (const auto* reason = std::get_if<std::string>(&preview)) {
        return fail(*reason);
    }
    const auto& document = std::get<tolm::PreviewDocument>(preview);
    const std::string location = fileLocation(file);

    if (argc == 3) {
        const std::string problem = writeFile(argv[2], document, location);
        return problem.empty() ? 0 : fail(problem);
    }
    tolm::writeMHTML(std::cout, document, location);
    std::cout.flush();
    return std::cout ? 0 : fail("cannot write to standard output");
}
