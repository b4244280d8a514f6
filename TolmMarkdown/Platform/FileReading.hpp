#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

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

// Why a read failed: the system's error number (0 when the refusal is ours)
// and its description in UTF-8.
struct ReadFailure {
    int errorNumber = 0;
    std::string message;

    bool operator==(const ReadFailure&) const = default;
};

// Reads a regular file into memory. It never maps the file (a file truncated
// while mapped would kill the process), never blocks on a FIFO or a device
// (they are refused, as are folders and paths holding NUL), and never reads
// more than `maxBytes` + 1 bytes: a file larger than that on disk is not read.
tl::expected<BoundedRead, ReadFailure> readRegularFile(const std::filesystem::path& path, std::size_t maxBytes);

// readRegularFile for a file that must lie inside `folder`: the opened
// descriptor's resolved path is checked, so a link swapped in after an earlier
// path check cannot lead the read out of the folder.
tl::expected<BoundedRead, ReadFailure> readRegularFileInside(const std::filesystem::path& path,
                                                            const std::filesystem::path& folder,
                                                            std::size_t maxBytes);

} // namespace tolm::platform
