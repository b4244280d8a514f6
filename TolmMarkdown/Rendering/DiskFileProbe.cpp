#include "Rendering/DiskFileProbe.hpp"

#include "Rendering/PathHelpers.hpp"

#include <unistd.h>

namespace tolm::rendering {

DiskFileProbe::DiskFileProbe() = default;
DiskFileProbe::~DiskFileProbe() = default;

std::optional<std::string> DiskFileProbe::relativePath(const std::filesystem::path& url,
                                                       const std::filesystem::path& folder)
{
    auto found = folders_.find(folder.native());
    if (found == folders_.end()) {
        found = folders_.emplace(folder.native(), std::make_unique<FolderContainment>(folder)).first;
    }
    return found->second->relativePath(url);
}

bool DiskFileProbe::isReadable(const std::filesystem::path& path)
{
    auto found = readable_.find(path.native());
    if (found == readable_.end()) {
        // A path holding NUL would name a shorter path to the kernel.
        const bool readable =
            path.native().find('\0') == std::string::npos && ::access(path.c_str(), R_OK) == 0;
        found = readable_.emplace(path.native(), readable).first;
    }
    return found->second;
}

} // namespace tolm::rendering
