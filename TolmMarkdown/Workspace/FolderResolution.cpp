#include "Workspace/FolderResolution.hpp"

#include "Rendering/PathHelpers.hpp"

#include <algorithm>

namespace tolm::workspace {

namespace {

// As many as the system follows in one lookup.
constexpr int kMaxLinkHops = 40;

bool isResolvable(std::string_view path)
{
    return !path.empty() && path.front() == '/' && path.find('\0') == std::string_view::npos;
}

} // namespace

FolderResolution::FolderResolution(const std::filesystem::path& root)
    : resolvedRoot_(rendering::standardizedPathText(root.native()))
{}

FolderResolution::FolderResolution(const std::filesystem::path& root, const std::string& resolvedRoot,
                                   const std::vector<std::pair<std::string, std::string>>& links)
    : resolvedRoot_(rendering::standardizedPathText(resolvedRoot))
{
    const auto add = [this](const std::string& from, const std::string& to) {
        std::string path = rendering::standardizedPathText(from);
        std::string target = rendering::standardizedPathText(to);
        // A name that leads to itself would be replaced forever.
        if (path != target) {
            links_.insert_or_assign(std::move(path), std::move(target));
        }
    };
    add(root.native(), resolvedRoot);
    for (const auto& [path, target] : links) {
        add(path, target);
    }
}

std::optional<std::string> FolderResolution::resolved(std::string_view path) const
{
    if (!isResolvable(path)) {
        return std::nullopt;
    }
    std::string current = rendering::standardizedPathText(path);
    if (links_.empty()) {
        return current;
    }
    std::string prefix;
    for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
        // The longest known prefix first: a link below a resolved folder has
        // no link above it, so what precedes it is already resolved.
        bool replaced = false;
        for (std::size_t end = current.size(); end > 0; end = current.rfind('/', end - 1)) {
            prefix.assign(current, 0, end);
            const auto found = links_.find(prefix);
            if (found != links_.end()) {
                // A link to "/" leaves nothing to put before the rest.
                current = (found->second == "/" ? std::string() : found->second) + current.substr(end);
                if (current.empty()) {
                    current = "/";
                }
                replaced = true;
                break;
            }
        }
        if (!replaced) {
            return current;
        }
    }
    return std::nullopt;
}

std::optional<std::string> FolderResolution::relativePath(std::string_view path) const
{
    const std::optional<std::string> full = resolved(path);
    if (!full) {
        return std::nullopt;
    }
    if (resolvedRoot_ == "/") {
        return full->substr(1);
    }
    // The path's first components, as many as the root has, compared as the
    // root is: canonically equivalent names are the same name.
    const auto depth = std::count(resolvedRoot_.begin(), resolvedRoot_.end(), '/');
    std::size_t end = 0;
    for (auto seen = 0; seen < depth && end != std::string::npos; ++seen) {
        end = full->find('/', end + 1);
    }
    const std::size_t cut = end == std::string::npos ? full->size() : end;
    if (!rendering::samePathText(std::string_view(*full).substr(0, cut), resolvedRoot_)) {
        return std::nullopt;
    }
    return cut == full->size() ? std::string() : full->substr(cut + 1);
}

} // namespace tolm::workspace
