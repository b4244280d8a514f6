#include "Platform/FileReading.hpp"

#include "Platform/FileDescriptor.hpp"

#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <optional>
#include <string>

namespace tolm::platform {
namespace {

tl::unexpected<ReadFailure> systemFailure(int errorNumber)
{
    return tl::unexpected(ReadFailure{errorNumber, g_strerror(errorNumber)});
}

// The path the kernel holds for an open descriptor, links resolved.
std::optional<std::string> descriptorPath(int fd)
{
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    std::string target(PATH_MAX, '\0');
    const ssize_t length = ::readlink(link.c_str(), target.data(), target.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= target.size()) {
        return std::nullopt;
    }
    target.resize(static_cast<std::size_t>(length));
    return target;
}

tl::expected<BoundedRead, ReadFailure> readOpened(const FileDescriptor& file, std::size_t maxBytes)
{
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) {
        return systemFailure(errno);
    }
    if (S_ISDIR(info.st_mode)) {
        return systemFailure(EISDIR);
    }
    if (!S_ISREG(info.st_mode)) {
        return tl::unexpected(ReadFailure{0, "Not a regular file"});
    }
    BoundedRead result;
    result.fileSize = static_cast<std::int64_t>(info.st_size);
    const std::size_t cap = maxBytes + 1;
    if (static_cast<std::uint64_t>(info.st_size) >= cap) {
        return result;
    }
    // The size on disk is a hint only (a file may grow, and some report 0).
    result.bytes.resize(std::min(cap, static_cast<std::size_t>(info.st_size) + 1));
    std::size_t filled = 0;
    while (filled < cap) {
        if (filled == result.bytes.size()) {
            result.bytes.resize(std::min(cap, std::max<std::size_t>(result.bytes.size() * 2, 4096)));
        }
        const ssize_t count = ::read(file.get(), result.bytes.data() + filled, result.bytes.size() - filled);
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            return systemFailure(errno);
        }
        if (count == 0) {
            break;
        }
        filled += static_cast<std::size_t>(count);
    }
    result.bytes.resize(filled);
    result.fileSize = std::max(result.fileSize, static_cast<std::int64_t>(filled));
    return result;
}

tl::expected<BoundedRead, ReadFailure> openAndRead(const std::filesystem::path& path, const std::string* folder,
                                                   std::size_t maxBytes)
{
    const std::string& text = path.native();
    if (text.find('\0') != std::string::npos) {
        return systemFailure(EINVAL);
    }
    // O_NONBLOCK: opening a FIFO without a writer would otherwise wait forever.
    const FileDescriptor file(::open(text.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.get() < 0) {
        return systemFailure(errno);
    }
    if (folder != nullptr) {
        const auto opened = descriptorPath(file.get());
        const bool inside = opened && opened->size() > folder->size() && opened->starts_with(*folder) &&
                            (folder->back() == '/' || (*opened)[folder->size()] == '/');
        if (!inside) {
            return tl::unexpected(ReadFailure{0, "The file lies outside its folder"});
        }
    }
    return readOpened(file, maxBytes);
}

} // namespace

tl::expected<BoundedRead, ReadFailure> readRegularFile(const std::filesystem::path& path, std::size_t maxBytes)
{
    return openAndRead(path, nullptr, maxBytes);
}

tl::expected<BoundedRead, ReadFailure> readRegularFileInside(const std::filesystem::path& path,
                                                             const std::filesystem::path& folder,
                                                             std::size_t maxBytes)
{
    if (folder.native().find('\0') != std::string::npos) {
        return systemFailure(EINVAL);
    }
    char* resolved = ::realpath(folder.c_str(), nullptr);
    if (resolved == nullptr) {
        return systemFailure(errno);
    }
    const std::string folderText = resolved;
    ::free(resolved);
    return openAndRead(path, &folderText, maxBytes);
}

} // namespace tolm::platform
