#pragma once

#include "Session/BreadcrumbSegment.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tolm::app {

// One piece of a path bar row.
struct BreadcrumbPiece {
    enum class Kind { folderButton, chevron, ellipsis, fileMenu };

    Kind kind = Kind::chevron;
    // The folder or file a button or menu stands for; none for the separators.
    std::optional<session::BreadcrumbSegment> segment;

    bool operator==(const BreadcrumbPiece&) const = default;
};

// The ways the toolbar's path bar can show a document's segments, widest
// first: the view shows the first one that fits the width it is offered.
class BreadcrumbPath {
public:
    using Row = std::vector<BreadcrumbPiece>;

    // No segments (no document): none, the application badge stands in.
    // One: the file menu. Two: the full path, then the file menu alone (the
    // shortened form would be wider than the full one). Three or more: the
    // full path; the first folder, "…" and the file; the file menu alone.
    static std::vector<Row> alternatives(const std::vector<session::BreadcrumbSegment>& segments);

    // A name or path as the user reads it: valid UTF-8 whatever bytes the
    // file system holds.
    static std::string displayName(const std::string& fileName);
    static std::string displayPath(const std::filesystem::path& path);
};

} // namespace tolm::app
