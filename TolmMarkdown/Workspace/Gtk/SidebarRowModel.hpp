#pragma once

#include "Workspace/SidebarRow.hpp"

#include <optional>
#include <string>
#include <vector>

namespace tolm::workspace {

// The sidebar list's rows as values. Tree rows and filter results, of which
// there may be thousands, get their texts only when a widget shows them.
class SidebarRowModel {
public:
    // `relativePath` places a filter result below its base folder, from
    // what is known of the listed folders: showing a row never waits for
    // the disk.
    explicit SidebarRowModel(SidebarRow::RelativePath relativePath);

    // False when the rows are the ones held already.
    bool update(std::vector<SidebarRow> rows);

    const std::vector<SidebarRow>& rows() const { return rows_; }
    const SidebarRow* at(unsigned position) const;
    // The row at `position` with its texts, as its widget shows it.
    std::optional<SidebarRow> describedAt(unsigned position);
    // The first file row showing `path`.
    std::optional<unsigned> positionOfFile(const std::string& path) const;

private:
    std::vector<SidebarRow> rows_;
    const SidebarRow::RelativePath relativePath_;
};

} // namespace tolm::workspace
