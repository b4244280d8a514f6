/*
 * Reads a whole file into memory through one open descriptor, so the checks and the bytes concern
 * the same file even if the path is changed meanwhile. Both public functions go through
 * openAndRead, which opens the path, compares the descriptor's resolved location with the folder
 * if one is given, and passes the descriptor to readOpened for the type check, the size check and
 * the read loop. Failures return as error codes: errno values by way of systemFailure, and the
 * refusals made here by way of their own category.
 */
#include "Platform/FileReading.hpp"

#include "Platform/FileDescriptor.hpp"
#include "Platform/SystemError.hpp"

#include <fcntl.h>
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

class ReadRefusalCategory : public std::error_category {
public:
    const char* name() const noexcept override { return "file reading"; }
    std::string message(int value) const override
    {
        switch (static_cast<ReadRefusal>(value)) {
        case ReadRefusal::notRegularFile:
            return "Not a regular file";
        case ReadRefusal::outsideFolder:
            return "The file lies outside its folder";
        }
        return "The file was not read";
    }
};

tl::unexpected<std::error_code> systemFailure(int errorNumber)
{
    return tl::unexpected(systemError(errorNumber));
}

// The path the kernel holds for an open descriptor, links resolved.
std::optional<std::string> descriptorPath(int fd)
{
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    std::string target(PATH_MAX, '\0');
    const ssize_t length = ::readlink(link.c_str(), target.data(), target.size());
    // readlink adds no terminator and cuts a long target silently, so a completely filled buffer
    // counts as a truncated path.
    if (length <= 0 || static_cast<std::size_t>(length) >= target.size()) {
        return std::nullopt;
    }
    target.resize(static_cast<std::size_t>(length));
    return target;
}

tl::expected<BoundedRead, std::error_code> readOpened(const FileDescriptor& file, std::size_t maxBytes)
{
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) {
        return systemFailure(errno);
    }
    // A folder gets the system's own error, so this test comes before the general refusal below.
    if (S_ISDIR(info.st_mode)) {
        return systemFailure(EISDIR);
    }
    if (!S_ISREG(info.st_mode)) {
        return tl::unexpected(make_error_code(ReadRefusal::notRegularFile));
    }
    BoundedRead result;
    result.fileSize = static_cast<std::int64_t>(info.st_size);
    // The extra byte tells a file of exactly maxBytes from a longer one. With maxBytes 10 the cap
    // is 11: a 10-byte file is read, while one of 11 bytes returns just its size, with no bytes.
    const std::size_t cap = maxBytes + 1;
    if (static_cast<std::uint64_t>(info.st_size) >= cap) {
        return result;
    }
    // The size on disk is a hint only (a file may grow, and some report 0).
    result.bytes.resize(std::min(cap, static_cast<std::size_t>(info.st_size) + 1));
    // The buffer starts one byte larger than the reported size, so the read that finds the end of
    // the file normally needs no growth. A file reporting 0 starts with 1 byte, then grows to 4096
    // and doubles, never past the cap.
    std::size_t filled = 0;
    while (filled < cap) {
        if (filled == result.bytes.size()) {
            result.bytes.resize(std::min(cap, std::max<std::size_t>(result.bytes.size() * 2, 4096)));
        }
        const ssize_t count = ::read(file.get(), result.bytes.data() + filled, result.bytes.size() - filled);
        if (count < 0) {
            // A signal interrupted the read before any data arrived; nothing is lost by trying
            // again.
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

tl::expected<BoundedRead, std::error_code> openAndRead(const std::filesystem::path& path, const std::string* folder,
                                                       std::size_t maxBytes)
{
    const std::string& text = path.native();
    // open would stop at the NUL and so act on a shorter path than the one given.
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
        // The character after the prefix must be a slash: for the folder "/a/b", the path
        // "/a/bc/x" shares the prefix but has 'c' there and is refused. The root folder already
        // ends in its slash. The size test comes first, which keeps the index in range.
        const bool inside = opened && opened->size() > folder->size() && opened->starts_with(*folder) &&
                            (folder->back() == '/' || (*opened)[folder->size()] == '/');
        if (!inside) {
            return tl::unexpected(make_error_code(ReadRefusal::outsideFolder));
        }
    }
    return readOpened(file, maxBytes);
}

} // namespace

std::error_code make_error_code(ReadRefusal refusal)
{
    // An error_code keeps a pointer to its category, and categories compare by address, so a
    // single instance has to serve every code.
    static const ReadRefusalCategory category;
    return {static_cast<int>(refusal), category};
}

tl::expected<BoundedRead, std::error_code> readRegularFile(const std::filesystem::path& path, std::size_t maxBytes)
{
    return openAndRead(path, nullptr, maxBytes);
}

tl::expected<BoundedRead, std::error_code>
readRegularFileInside(const std::filesystem::path& path, const std::filesystem::path& folder, std::size_t maxBytes)
{
    if (folder.native().find('\0') != std::string::npos) {
        return systemFailure(EINVAL);
    }
    // Links in the folder are resolved because the descriptor's path has them resolved too;
    // otherwise a folder reached through a link would never match. Given a null buffer, realpath
    // allocates the result, which is freed once copied.
    char* resolved = ::realpath(folder.c_str(), nullptr);
    if (resolved == nullptr) {
        return systemFailure(errno);
    }
    const std::string folderText = resolved;
    ::free(resolved);
    return openAndRead(path, &folderText, maxBytes);
}

} // namespace tolm::platform
