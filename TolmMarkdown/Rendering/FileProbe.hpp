#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace tolm::rendering {

// Every question a render asks of the file system: where a path lies in the
// root folder and whether a file can be read. The default (DiskFileProbe)
// asks the disk; tests and callers that must not touch it answer themselves.
class FileProbe {
public:
    virtual ~FileProbe() = default;

    // The path of `url` below `folder` after resolving symbolic links (""
    // for the folder itself), or nothing when it lies outside or cannot be
    // resolved.
    virtual std::optional<std::string> relativePath(const std::filesystem::path& url,
                                                    const std::filesystem::path& folder) = 0;
    // Whether the file at `path` may be read by this process.
    virtual bool isReadable(const std::filesystem::path& path) = 0;

protected:
    FileProbe() = default;
    FileProbe(const FileProbe&) = default;
    FileProbe& operator=(const FileProbe&) = default;
};

} // namespace tolm::rendering
