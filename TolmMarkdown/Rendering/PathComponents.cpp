#include "Rendering/PathComponents.hpp"

#include "Rendering/PathHelpers.hpp"

namespace tolm::rendering {
namespace {

// Whether every "/"-separated piece of `text` is a name: none is empty, "."
// or "..", so standardizing changes nothing. Jumps from slash to slash.
bool holdsOnlyNames(std::string_view text)
{
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = text.find('/', start);
        const std::string_view piece = text.substr(start, slash == std::string_view::npos ? slash : slash - start);
        if (piece.empty() || piece == "." || piece == "..") {
            return false;
        }
        if (slash == std::string_view::npos) {
            return true;
        }
        start = slash + 1;
    }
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
    // A document's folder is usually standard already and a link's path
    // plain: copied, not taken apart.
    if (base == "/" || (base.size() > 1 && base.front() == '/' && holdsOnlyNames(base.substr(1)))) {
        path.append(base.size() > 1 ? base : std::string_view());
        if (holdsOnlyNames(relative)) {
            path.push_back('/');
            path.append(relative);
            return path;
        }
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
