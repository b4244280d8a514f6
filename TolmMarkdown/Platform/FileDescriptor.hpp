#pragma once

#include <unistd.h>

#include <utility>

namespace tolm::platform {

// Owns an open file descriptor (or none, when negative) and closes it once.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    ~FileDescriptor()
    {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept
    {
        if (this != &other) {
            FileDescriptor(std::move(other)).swap(*this);
        }
        return *this;
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    // Closing reports a deferred write error (NFS, quota), so a writer checks it.
    bool close() { return fd_ >= 0 && ::close(std::exchange(fd_, -1)) == 0; }

private:
    void swap(FileDescriptor& other) noexcept { std::swap(fd_, other.fd_); }

    int fd_;
};

} // namespace tolm::platform
