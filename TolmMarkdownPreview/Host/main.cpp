// tolm-markdown-preview FILE [OUTPUT]: asks the preview plug-in for FILE's
// preview and writes it as one MHTML document to OUTPUT, or to standard output.
#include "Platform/AtomicFileWrite.hpp"
#include "TolmMarkdownPreview/Host/MHTMLWriter.hpp"
#include "TolmMarkdownPreview/Host/PreviewPlugin.hpp"

#include <glib.h>
#include <tl/expected.hpp>

#include <cstdio>
#include <iostream>
#include <memory>
#include <sstream>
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
// finds half a preview; a device such as /dev/null is written in place.
tl::expected<void, std::string> writeFile(const std::filesystem::path& output,
                                          const tolm::preview::PreviewDocument& document, const std::string& location)
{
    std::ostringstream page;
    tolm::preview::writeMHTML(page, document, location);
    const auto written = tolm::platform::writeFileAtomically(output, page.view(), std::filesystem::perms(0644));
    if (!written) {
        return tl::unexpected("cannot write " + output.string() + ": " + written.error().message());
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

    const auto plugin = tolm::preview::PreviewPlugin::load(tolm::preview::PreviewPlugin::defaultLocation());
    if (!plugin) {
        return fail(plugin.error());
    }
    const auto preview = plugin->preview(file);
    if (!preview) {
        return fail(preview.error());
    }
    const tolm::preview::PreviewDocument& document = *preview;
    const std::string location = fileLocation(file);

    if (argc == 3) {
        const auto written = writeFile(argv[2], document, location);
        return written ? 0 : fail(written.error());
    }
    tolm::preview::writeMHTML(std::cout, document, location);
    std::cout.flush();
    return std::cout ? 0 : fail("cannot write to standard output");
}
