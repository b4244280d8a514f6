#pragma once

#include "Rendering/FileProbe.hpp"

#include <memory>
#include <string>
#include <unordered_map>

namespace tolm::rendering {

class FolderContainment;

// Answers from the disk, each path resolved once: a render asks about the
// same folders and files many times, and symbolic-link resolution walks the
// path component by component. Answers are kept for the probe's lifetime, so
// one probe serves one render; changes on disk after a first answer are not seen.
class DiskFileProbe final : public FileProbe {
public:
    DiskFileProbe();
    ~DiskFileProbe() override;
    DiskFileProbe(const DiskFileProbe&) = delete;
    DiskFileProbe& operator=(const DiskFileProbe&) = delete;

    std::optional<std::string> relativePath(const std::filesystem::path& url,
                                            const std::filesystem::path& folder) override;
    bool isReadable(const std::filesystem::path& path) override;

private:
    std::unordered_map<std::string, std::unique_ptr<FolderContainment>> folders_;
    std::unordered_map<std::string, bool> readable_;
};

} // namespace tolm::rendering
