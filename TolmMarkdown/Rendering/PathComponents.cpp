#include "Rendering/PathComponents.hpp"

#include "Rendering/PathHelpers.hpp"


namespace tolm::rendering {

std::string appendingPathComponents(std::string_view base, std::string_view relative)
{
    // The join is absolute when the base is, or when the base is empty and a
    // piece follows (joined after a "/").
    const bool absolute =
        base.empty() ? relative.find_first_not_of('/') != std::string_view::npos : base.starts_with('/');
    std::string path;
    path.reserve(base.size() + relative.size() + 1);
    appendStandardizedPieces(path, base, absolute);
    appendStandardizedPieces(path, relative, absolute);
    if (absolute && path.empty()) {
        path.push_back('/');
    }
    return path;
}

} // namespace tolm::rendering
