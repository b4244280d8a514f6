#include "Platform/SecurityScope.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace tolm::platform {

namespace {

// faccessat with AT_EACCESS asks as the effective user, the one whose
// rights the process uses when it opens the item.
bool mayAccess(const std::filesystem::path& path, int mode)
{
    return ::faccessat(AT_FDCWD, path.c_str(), mode, AT_EACCESS) == 0;
}

} // namespace

bool canReadItem(const std::filesystem::path& path)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return false;
    return mayAccess(path, S_ISDIR(status.st_mode) ? R_OK | X_OK : R_OK);
}

SecurityScope::SecurityScope(std::filesystem::path url) : url_(std::move(url))
{
    struct stat status {};
    if (::stat(url_.c_str(), &status) == 0) {
        started_ = canReadItem(url_);
    } else {
        const std::filesystem::path folder = url_.parent_path();
        started_ = !folder.empty() && mayAccess(folder, X_OK);
    }
}

} // namespace tolm::platform
