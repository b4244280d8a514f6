#pragma once

#include <string>
#include <utility>

namespace tolm::session {

// The banner after the open file changed on disk, with the file's name.
struct DiskNotice {
    enum class Case { reloaded, changed, conflict };

    Case kind = Case::changed;
    std::string name;

    static DiskNotice reloaded(std::string name) { return {Case::reloaded, std::move(name)}; }
    static DiskNotice changed(std::string name) { return {Case::changed, std::move(name)}; }
    static DiskNotice conflict(std::string name) { return {Case::conflict, std::move(name)}; }

    bool operator==(const DiskNotice&) const = default;
};

} // namespace tolm::session
