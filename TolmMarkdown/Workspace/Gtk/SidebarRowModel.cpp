#include "Workspace/Gtk/SidebarRowModel.hpp"

#include "Rendering/PathHelpers.hpp"
#include "Workspace/SidebarRowChange.hpp"

#include <algorithm>

namespace tolm::workspace {

SidebarRowModel::SidebarRowModel()
    : items_(Gio::ListStoreBase::create(G_TYPE_OBJECT)),
      selection_(Gtk::SingleSelection::create(items_))
{
    selection_->set_autoselect(false);
    selection_->set_can_unselect(true);
}

SidebarRowModel::~SidebarRowModel() = default;

void SidebarRowModel::update(std::vector<SidebarRow> rows)
{
    const auto change = SidebarRowChange::between(rows_, rows);
    // The rows are in place before the list hears of the change, since it may
    // bind widgets while it is told.
    rows_ = std::move(rows);
    // A folder's place on disk is looked up again at each update.
    containments_.clear();
    if (!change) return;
    // The list keeps the widget of an item it is given back in the same
    // change, so the span's first items stay and only the rest come or go.
    const auto position = static_cast<guint>(change->position);
    const std::size_t kept = std::min(change->removed, change->added);
    std::vector<gpointer> additions;
    additions.reserve(change->added);
    for (std::size_t index = 0; index < change->added; ++index) {
        additions.push_back(index < kept ? g_list_model_get_item(G_LIST_MODEL(items_->gobj()),
                                                                 position + static_cast<guint>(index))
                                         : g_object_new(G_TYPE_OBJECT, nullptr));
    }
    g_list_store_splice(items_->gobj(), position, static_cast<guint>(change->removed), additions.data(),
                        static_cast<guint>(additions.size()));
    for (gpointer item : additions) g_object_unref(item);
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
