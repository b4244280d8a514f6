#pragma once

#include "Rendering/FileProbe.hpp"
#include "Rendering/TextKeyedMap.hpp"

#include <memory>

namespace tolm::rendering {

class FolderContainment;

// Answers from the disk, each folder resolved once: a render asks about
// many files in the same folders, and symbolic-link resolution walks the path
// component by component. Folders are kept for the probe's lifetime, so one
// probe serves one render; changes to them on disk after a first answer are
// not seen. Files are looked up at each question: the renderer asks about
// each destination once.
class DiskFileProbe final : public FileProbe {
public:
    DiskFileProbe();
    ~DiskFileProbe() override;
    DiskFileProbe(const DiskFileProbe&) = delete;
    DiskFileProbe& operator=(const DiskFileProbe&) = delete;

    std::optional<std::string> relativePath(std::string_view path, std::string_view folder) override;
    bool isReadable(std::string_view path) override;

private:
    TextKeyedMap<std::unique_ptr<FolderContainment>> folders_;
    // The folder asked about last (a render asks about one root): its key
    // in folders_ and its answers.
    std::string_view lastFolder_;
    FolderContainment* lastContainment_ = nullptr;
    // The path being asked about, NUL-terminated for the kernel; kept to
    // save an allocation per question.
    std::string pathText_;
};

} // namespace tolm::rendering
