#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tolm::session {

// One segment of the toolbar's path bar: the listed folder, a folder below
// it, or the document.
struct BreadcrumbSegment {
    enum class Kind { workspaceFolder, directory, file };

    std::string title;
    std::filesystem::path url;
    Kind kind = Kind::file;

    static std::string_view rawValue(Kind kind);
    // Exactly "workspaceFolder", "directory" or "file".
    static std::optional<Kind> kindFromRawValue(std::string_view raw);

    // The kind's raw value, ":", the url's path; unique within one path bar.
    std::string id() const;

    bool operator==(const BreadcrumbSegment&) const = default;
};

} // namespace tolm::session
