#include "Session/AtomicTextWrite.hpp"

#include "Platform/AtomicFileWrite.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace tolm::session {
namespace {

class TextWriteCategory : public std::error_category {
public:
    const char* name() const noexcept override { return "text write"; }
    std::string message(int) const override { return "The file is read-only."; }
};

// Editors go by the mode bits as well as by the kernel's answer, which lets
// the superuser write anything: a file that no one may write is left alone
// for every user.
bool isReadOnly(const std::filesystem::path& target)
{
    struct stat status {};
    if (::stat(target.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return false;  // a new file, or one the write itself refuses
    }
    if ((status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        return true;
    }
    return ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0 &&
           (errno == EACCES || errno == EPERM || errno == EROFS);
}

// Replacing a file with more than one name would give only this name the new
// text; the other names would keep the old file.
bool hasOtherLinks(const std::filesystem::path& target)
{
    struct stat status {};
    return ::stat(target.c_str(), &status) == 0 && S_ISREG(status.st_mode) && status.st_nlink > 1;
}

bool folderRefused(const std::error_code& error)
{
    return error == std::errc::permission_denied || error == std::errc::operation_not_permitted;
}

} // namespace

std::error_code textWriteReadOnly()
{
    static const TextWriteCategory category;
    return {1, category};
}

tl::expected<void, std::error_code> writeTextAtomically(std::string_view text, const std::filesystem::path& target)
{
    if (isReadOnly(target)) {
        return tl::unexpected(textWriteReadOnly());
    }
    if (hasOtherLinks(target)) {
        return platform::writeFileInPlace(target, text);
    }
    auto replaced = platform::writeFileAtomically(target, text);
    if (replaced || !folderRefused(replaced.error())) {
        return replaced;
    }
    // The folder takes no temporary file (or, being sticky, refuses the
    // rename over another user's file), but the file itself may be written.
    std::error_code error;
    if (!std::filesystem::is_regular_file(target, error)) {
        return replaced;
    }
    return platform::writeFileInPlace(target, text);
}

} // namespace tolm::session
