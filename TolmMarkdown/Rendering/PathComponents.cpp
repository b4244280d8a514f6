#include "Rendering/PathComponents.hpp"

#include "Rendering/PathHelpers.hpp"

#include <algorithm>
#include <string>

namespace tolm::rendering {

std::filesystem::path appendingPathComponents(const std::filesystem::path& base, std::string_view relative)
{
    std::string path = base.native();
    std::size_t start = 0;
    while (start <= relative.size()) {
        const std::size_t slash = std::min(relative.find('/', start), relative.size());
        if (slash > start) {
            if (path.empty() || path.back() != '/') {
                path.push_back('/');
            }
            path.append(relative.substr(start, slash - start));
        }
        start = slash + 1;
    }
    return standardizedPathText(path);
}

} // namespace tolm::rendering
