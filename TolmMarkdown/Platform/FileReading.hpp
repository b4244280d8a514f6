#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

#include <tl/expected.hpp>

namespace tolm::platform {

// What a bounded read gives: at most `maxBytes` + 1 bytes, and the file's
// size (the larger of its size on disk and what was read, so a file that grew
// while it was read still reports at least `maxBytes` + 1).
struct BoundedRead {
    std::string bytes;
    std::int64_t fileSize = 0;

    bool operator==(const BoundedRead&) const = default;
};

// The reads refused by us rather than by the system, as error codes beside
// the system's: their messages are the words a user may be shown.
enum class ReadRefusal {
    notRegularFile = 1,
    outsideFolder,
};
std::error_code make_error_code(ReadRefusal refusal);

// Reads a regular file into memory. It never maps the file (a file truncated
// while mapped would kill the process), never blocks on a FIFO or a device
// (they are refused, as are folders and paths holding NUL), and never reads
// more than `maxBytes` + 1 bytes: a file larger than that on disk is not read.
tl::expected<BoundedRead, std::error_code> readRegularFile(const std::filesystem::path& path, std::size_t maxBytes);

// readRegularFile for a file that must lie inside `folder`: the opened
// descriptor's resolved path is checked, so a link swapped in after an earlier
// path check cannot lead the read out of the folder.
tl::expected<BoundedRead, std::error_code>
readRegularFileInside(const std::filesystem::path& path, const std::filesystem::path& folder, std::size_t maxBytes);

} // namespace tolm::platform

template <>
struct std::is_error_code_enum<tolm::platform::ReadRefusal> : std::true_type {};
