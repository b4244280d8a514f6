#include "Workspace/Gtk/SidebarRowModel.hpp"

#include "Rendering/PathHelpers.hpp"

namespace tolm::workspace {

SidebarRowModel::SidebarRowModel() = default;

SidebarRowModel::~SidebarRowModel() = default;

bool SidebarRowModel::update(std::vector<SidebarRow> rows)
{
    // A folder's place on disk is looked up again at each update.
    containments_.clear();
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
    return row->described(
        [this](const std::string& path, const std::string& folder) { return relativePath(path, folder); });
}

std::optional<std::string> SidebarRowModel::relativePath(const std::string& path, const std::string& folder)
{
    auto& containment = containments_[folder];
    if (!containment) containment = std::make_unique<rendering::FolderContainment>(folder);
    return containment->relativePathOfText(path);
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
