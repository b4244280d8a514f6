/*
 * Answers containment and readability questions from the disk, keeping one resolver for each
 * folder text and asking the kernel anew about each file.
 */
#include "Rendering/DiskFileProbe.hpp"

#include "Rendering/PathHelpers.hpp"

#include <unistd.h>

namespace tolm::rendering {

DiskFileProbe::DiskFileProbe() = default;
DiskFileProbe::~DiskFileProbe() = default;

std::optional<std::string> DiskFileProbe::relativePath(std::string_view path, std::string_view folder)
{
    // The null check matters when the first `folder` is empty, since that equals the unset
    // `lastFolder_`.
    if (lastContainment_ == nullptr || folder != lastFolder_) {
        auto found = folders_.find(folder);
        if (found == folders_.end()) {
            found = folders_.emplace(std::string(folder), std::make_unique<FolderContainment>(folder)).first;
        }
        // Views the map's key, because the caller's `folder` text may be gone by the next call.
        lastFolder_ = found->first;
        lastContainment_ = found->second.get();
    }
    return lastContainment_->relativePathOfText(path);
}

bool DiskFileProbe::isReadable(std::string_view path)
{
    // A path holding NUL would name a shorter path to the kernel.
    if (path.find('\0') != std::string_view::npos) {
        return false;
    }
    pathText_.assign(path);
    return ::access(pathText_.c_str(), R_OK) == 0;
}

} // namespace tolm::rendering
