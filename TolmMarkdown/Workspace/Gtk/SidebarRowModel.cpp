/*
 * Holds the sidebar's rows in one vector and answers lookups by position or by file path. A caller
 * hands over a whole new list and redraws only when told that it differs; a row's texts are made
 * per call, when a widget needs them.
 */
#include "Workspace/Gtk/SidebarRowModel.hpp"

#include <utility>

namespace tolm::workspace {

SidebarRowModel::SidebarRowModel(SidebarRow::RelativePath relativePath) : relativePath_(std::move(relativePath)) {}

bool SidebarRowModel::update(std::vector<SidebarRow> rows)
{
    // Equal rows keep the old storage, so pointers handed out by at() stay valid.
    if (rows == rows_) return false;
    rows_ = std::move(rows);
    return true;
}

const SidebarRow* SidebarRowModel::at(unsigned position) const
{
    return position < rows_.size() ? &rows_[position] : nullptr;
}

std::optional<SidebarRow> SidebarRowModel::describedAt(unsigned position)
{
    const auto* row = at(position);
    if (row == nullptr) return std::nullopt;
    return row->described(relativePath_);
}

std::optional<unsigned> SidebarRowModel::positionOfFile(const std::string& path) const
{
    for (std::size_t index = 0; index < rows_.size(); ++index) {
        if (rows_[index].kind == SidebarRow::Kind::file && rows_[index].path == path) {
            return static_cast<unsigned>(index);
        }
    }
    return std::nullopt;
}

} // namespace tolm::workspace
