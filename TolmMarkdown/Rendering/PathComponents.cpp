#include "Rendering/PathComponents.hpp"

#include "Rendering/PathHelpers.hpp"

namespace tolm::rendering {
namespace {

// An absolute path that standardizing leaves as it is: no empty, "." or ".."
// piece and no trailing "/" (but "/" itself).
bool isStandardAbsolutePath(std::string_view path)
{
    if (!path.starts_with('/')) {
        return false;
    }
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (path[i] != '/') {
            continue;
        }
        const std::string_view rest = path.substr(i + 1);
        if (rest.empty()) {
            return path.size() == 1;
        }
        if (rest[0] == '/' ||
            (rest[0] == '.' && (rest.size() == 1 || rest[1] == '/' ||
                                (rest[1] == '.' && (rest.size() == 2 || rest[2] == '/'))))) {
            return false;
        }
    }
    return true;
}

} // namespace

std::string appendingPathComponents(std::string_view base, std::string_view relative)
{
    // The join is absolute when the base is, or when the base is empty and a
    // piece follows (joined after a "/").
    const bool absolute =
        base.empty() ? relative.find_first_not_of('/') != std::string_view::npos : base.starts_with('/');
    std::string path;
    path.reserve(base.size() + relative.size() + 1);
    // A document's folder is usually standard already: copied, not taken apart.
    if (isStandardAbsolutePath(base)) {
        path.append(base.size() > 1 ? base : std::string_view());
    } else {
        appendStandardizedPieces(path, base, absolute);
    }
    appendStandardizedPieces(path, relative, absolute);
    if (absolute && path.empty()) {
        path.push_back('/');
    }
    return path;
}

} // namespace tolm::rendering
