#pragma once

#include <filesystem>
#include <string_view>

namespace tolm::platform {

struct ImageType {
    std::string_view extension;  // lower case, without the dot
    std::string_view mediaType;
};

// The picture formats a document may show, by the path's extension in any
// letter case. Also the allow-list: no other file is shown or served as an
// image. Nothing for any other extension.
const ImageType* imageTypeOf(const std::filesystem::path& path);

} // namespace tolm::platform
