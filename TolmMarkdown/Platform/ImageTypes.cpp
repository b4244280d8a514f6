/*
 * Looks up a path's extension in a fixed table of picture formats. The result points into that
 * static table, so it stays valid for the whole run and the caller must not free it.
 */
#include "Platform/ImageTypes.hpp"

#include <glib.h>

#include <algorithm>
#include <array>
#include <string>

namespace tolm::platform {

const ImageType* imageTypeOf(const std::filesystem::path& path)
{
    static constexpr std::array<ImageType, 6> kImageTypes = {{
        {"png", "image/png"},
        {"jpg", "image/jpeg"},
        {"jpeg", "image/jpeg"},
        {"gif", "image/gif"},
        {"webp", "image/webp"},
        {"svg", "image/svg+xml"},
    }};
    std::string extension = path.extension().string();
    if (extension.empty()) {
        return nullptr;
    }
    // "photo.JPG" becomes "jpg" here. The ASCII conversion ignores the locale, under which some
    // letters could change differently.
    extension.erase(0, 1);
    std::ranges::transform(extension, extension.begin(), [](char c) { return g_ascii_tolower(c); });
    const auto found = std::ranges::find(kImageTypes, extension, &ImageType::extension);
    return found == kImageTypes.end() ? nullptr : &*found;
}

} // namespace tolm::platform
