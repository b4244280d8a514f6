#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tolm::rendering {

// Every question a render asks of the file system: where a path lies in the
// root folder and whether a file can be read. The default (DiskFileProbe)
// asks the disk; tests and callers that must not touch it answer themselves.
// Paths come as text: a render asks about thousands of them, and a path
// object would split each into components first.
class FileProbe {
public:
    virtual ~FileProbe() = default;

    // The path of `path` below `folder` after resolving symbolic links (""
    // for the folder itself), or nothing when it lies outside or cannot be
    // resolved.
    virtual std::optional<std::string> relativePath(std::string_view path, std::string_view folder) = 0;
    // Whether the file at `path` may be read by this process.
    virtual bool isReadable(std::string_view path) = 0;

protected:
    FileProbe() = default;
    FileProbe(const FileProbe&) = default;
    FileProbe& operator=(const FileProbe&) = default;
};

} // namespace tolm::rendering
