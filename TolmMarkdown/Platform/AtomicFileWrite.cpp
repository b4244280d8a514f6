#include "Platform/AtomicFileWrite.hpp"

#include "Platform/FileDescriptor.hpp"
#include "Platform/SystemError.hpp"

#include <glib.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <optional>
#include <string>

namespace tolm::platform {
namespace {

namespace fs = std::filesystem;

// The same bound the system puts on symbolic links followed in one lookup.
constexpr int kMaxLinks = 40;
// Room for the "." prefix and ".XXXXXX" suffix within a 255-byte file name.
constexpr std::size_t kMaxTemporaryStem = 240;

tl::unexpected<std::error_code> failure(int number)
{
    return tl::unexpected(systemError(number));
}

bool writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t count = ::write(fd, bytes.data(), bytes.size());
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            if (count == 0) {
                errno = EIO;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
    return true;
}

// The umask cannot be read without setting it (a race with other threads),
// but the kernel reports it.
mode_t currentUmask()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0) {
            return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
        }
    }
    return 022;
}

struct Destination {
    fs::path path;
    std::optional<struct stat> status;  // empty when nothing is there yet
};

// Follows symbolic links to the name the bytes belong at.
tl::expected<Destination, std::error_code> resolve(const fs::path& target)
{
    fs::path path = target;
    for (int links = 0; links <= kMaxLinks; ++links) {
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0) {
            if (errno == ENOENT) {
                return Destination{path, std::nullopt};
            }
            return failure(errno);
        }
        if (!S_ISLNK(status.st_mode)) {
            return Destination{path, status};
        }
        std::error_code error;
        const fs::path link = fs::read_symlink(path, error);
        if (error) {
            return tl::unexpected(error);
        }
        path = link.is_absolute() ? link : path.parent_path() / link;
    }
    return failure(ELOOP);
}

// For the special files a program may be asked to write to: a terminal, the
// null device, a pipe someone reads.
tl::expected<void, std::error_code> writeInPlace(const fs::path& path, std::string_view bytes, bool fifo)
{
    // A FIFO without a reader would block the open until one came.
    FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | (fifo ? O_NONBLOCK : 0)));
    if (fd.get() < 0) {
        return failure(errno);
    }
    if (fifo && ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK) != 0) {
        return failure(errno);
    }
    if (!writeAll(fd.get(), bytes) || !fd.close()) {
        return failure(errno);
    }
    return {};
}

void keepOwnerAndMode(int fd, const std::optional<struct stat>& existing, fs::perms newFileMode)
{
    if (!existing) {
        ::fchmod(fd, static_cast<mode_t>(newFileMode) & ~currentUmask() & 07777);
        return;
    }
    // Only a privileged process can give a file away; otherwise keep at least
    // the group. Changing the owner clears set-id bits, so the mode follows.
    if (existing->st_uid != ::geteuid() || existing->st_gid != ::getegid()) {
        if (::fchown(fd, existing->st_uid, existing->st_gid) != 0) {
            [[maybe_unused]] const int ignored = ::fchown(fd, static_cast<uid_t>(-1), existing->st_gid);
        }
    }
    ::fchmod(fd, existing->st_mode & 07777);
}

void syncFolder(const fs::path& folder)
{
    const FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() >= 0) {
        ::fsync(fd.get());
    }
}

// The old bytes, to put back after a failed write; none when the file may
// only be written.
std::optional<std::string> readAll(int fd, off_t size)
{
    std::string bytes(static_cast<std::size_t>(size), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t count = ::pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            return std::nullopt;
        }
        done += static_cast<std::size_t>(count);
    }
    return bytes;
}

bool replaceContents(int fd, std::string_view bytes)
{
    return ::lseek(fd, 0, SEEK_SET) == 0 && writeAll(fd, bytes) && ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0 &&
           ::fsync(fd) == 0;
}

} // namespace

tl::expected<void, std::error_code> writeFileAtomically(const fs::path& target, std::string_view bytes,
                                                        fs::perms newFileMode)
{
    if (target.empty() || target.native().find('\0') != std::string::npos) {
        return failure(EINVAL);
    }
    const auto destination = resolve(target);
    if (!destination) {
        return tl::unexpected(destination.error());
    }
    if (const auto& status = destination->status) {
        if (S_ISDIR(status->st_mode)) {
            return failure(EISDIR);
        }
        if (S_ISCHR(status->st_mode) || S_ISFIFO(status->st_mode)) {
            return writeInPlace(destination->path, bytes, S_ISFIFO(status->st_mode));
        }
        if (!S_ISREG(status->st_mode)) {
            return failure(EOPNOTSUPP);
        }
    }

    const fs::path& path = destination->path;
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    std::string temporary =
        (folder / ("." + path.filename().string().substr(0, kMaxTemporaryStem) + ".XXXXXX")).string();
    FileDescriptor fd(g_mkstemp_full(temporary.data(), O_RDWR | O_CLOEXEC, 0600));
    if (fd.get() < 0) {
        return failure(errno);
    }
    keepOwnerAndMode(fd.get(), destination->status, newFileMode);
    if (!writeAll(fd.get(), bytes) || ::fsync(fd.get()) != 0 || !fd.close() ||
        ::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        return failure(error);
    }
    // The rename itself reaches the disk with the folder.
    syncFolder(folder);
    return {};
}

tl::expected<void, std::error_code> writeFileInPlace(const std::filesystem::path& target, std::string_view bytes)
{
    // Never block on a FIFO; anything but a regular file is refused below.
    constexpr int kFlags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    FileDescriptor fd(::open(target.c_str(), O_RDWR | kFlags));
    const bool readable = static_cast<bool>(fd);
    if (!readable) {
        fd = FileDescriptor(::open(target.c_str(), O_WRONLY | kFlags));
    }
    if (!fd) {
        return failure(errno);
    }
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0) {
        return failure(errno);
    }
    if (!S_ISREG(status.st_mode)) {
        return failure(S_ISDIR(status.st_mode) ? EISDIR : EOPNOTSUPP);
    }
    if (static_cast<off_t>(bytes.size()) > status.st_size) {
        // Reserves the blocks without changing the file's size, so a crash
        // right after leaves the old text as it was.
        if (::fallocate(fd.get(), FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(bytes.size())) != 0 &&
            errno != EOPNOTSUPP && errno != ENOSYS) {
            return failure(errno);
        }
    }
    const std::optional<std::string> old = readable ? readAll(fd.get(), status.st_size) : std::nullopt;
    if (!replaceContents(fd.get(), bytes)) {
        const int error = errno;
        if (old) {
            replaceContents(fd.get(), *old);
        }
        return failure(error);
    }
    if (!fd.close()) {
        return failure(errno);
    }
    return {};
}

} // namespace tolm::platform
