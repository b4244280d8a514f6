/*
 * Fills in the subtitle, identifier and spoken label of a tree row or filter result on a copy, so
 * the row it is called on stays unchanged.
 */
#include "Workspace/SidebarRow.hpp"

#include "Workspace/SidebarTexts.hpp"

namespace tolm::workspace {

SidebarRow SidebarRow::described(const RelativePath& relativePath) const
{
    SidebarRow row = *this;
    // A row that already has an identifier, or is of another kind, comes back as it was.
    if (kind == Kind::folder && identifier.empty()) {
        row.identifier = SidebarTexts::rowIdentifier(title, path, "folder");
        row.accessibleLabel = title + ", folder";
    } else if (kind == Kind::file && identifier.empty()) {
        if (!resultBase.empty()) {
            row.subtitle = SidebarTexts::filteredFileSubtitleOfRelative(
                relativePath(path, resultBase), resultBase, resultLabel);
        }
        row.identifier = SidebarTexts::rowIdentifier(title, path, "file");
        row.accessibleLabel = title + (row.subtitle ? ", " + *row.subtitle : "") + ", Markdown file";
    }
    return row;
}

} // namespace tolm::workspace
