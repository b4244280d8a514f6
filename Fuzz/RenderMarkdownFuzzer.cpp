// libFuzzer entry point: arbitrary UTF-8 text through renderMarkdown in both
// modes. The loader hands the renderer valid UTF-8 only (U+0000 included), so
// other inputs are refused rather than reported.

#include "Rendering/HTMLRenderer.hpp"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string_view>

namespace {

bool isUTF8(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                                                                             : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                                                                            : 0;
        if (length == 0 || i + length > text.size()) {
            return false;
        }
        // The second byte's range rules out overlong forms, surrogates and values above U+10FFFF.
        const auto second = static_cast<unsigned char>(length > 1 ? text[i + 1] : 0x80);
        const unsigned char low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
        const unsigned char high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
        if (length > 1 && (second < low || second > high)) {
            return false;
        }
        for (std::size_t k = 2; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                return false;
            }
        }
        i += length;
    }
    return true;
}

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
    if (!isUTF8(source)) {
        return -1;
    }
    for (auto mode : {tolm::MarkdownRenderMode::reader, tolm::MarkdownRenderMode::finderPreview}) {
        tolm::renderMarkdown(source, root() / "doc.md", root(), mode);
    }
    return 0;
}
