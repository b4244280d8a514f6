#pragma once

#include "Workspace/SidebarRow.hpp"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tolm::rendering {
class FolderContainment;
}

namespace tolm::workspace {

// The sidebar list's rows as values. Tree rows and filter results, of which
// there may be thousands, get their texts only when a widget shows them.
class SidebarRowModel {
public:
    SidebarRowModel();
    ~SidebarRowModel();

    // False when the rows are the ones held already.
    bool update(std::vector<SidebarRow> rows);

    const std::vector<SidebarRow>& rows() const { return rows_; }
    const SidebarRow* at(unsigned position) const;
    // The row at `position` with its texts, as its widget shows it.
    std::optional<SidebarRow> describedAt(unsigned position);
    // The first file row showing `path`.
    std::optional<unsigned> positionOfFile(const std::string& path) const;

private:
    std::optional<std::string> relativePath(const std::string& path, const std::string& folder);

    std::vector<SidebarRow> rows_;
    // The listed folders the shown results lie in, resolved once per update.
    std::map<std::string, std::unique_ptr<rendering::FolderContainment>> containments_;
};

} // namespace tolm::workspace
