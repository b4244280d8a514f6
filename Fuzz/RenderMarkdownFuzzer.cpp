// libFuzzer entry point: arbitrary UTF-8 text through renderMarkdown in both
// modes. The loader hands the renderer valid UTF-8 only (U+0000 included), so
// other inputs are refused rather than reported.

#include "Rendering/HTMLRenderer.hpp"
#include "Rendering/UTF8Validation.hpp"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string_view>

namespace {

// A folder with one image, so that local images take their whole path of checks.
const std::filesystem::path& root()
{
    static const std::filesystem::path folder = [] {
        const std::filesystem::path path = std::filesystem::temp_directory_path() / "tolm-render-fuzzer";
        std::filesystem::create_directories(path / "img");
        std::ofstream(path / "img" / "a.png") << "\x89PNG\r\n\x1a\n";
        return path;
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view source(reinterpret_cast<const char*>(data), size);
    if (!tolm::rendering::isStrictUTF8(source)) {
        return -1;
    }
    for (auto mode : {tolm::rendering::MarkdownRenderMode::reader, tolm::rendering::MarkdownRenderMode::finderPreview}) {
        tolm::rendering::renderMarkdown(source, root() / "doc.md", root(), mode);
    }
    return 0;
}
