#include "Workspace/Gtk/SidebarRowModel.hpp"

#include "Workspace/SidebarRowChange.hpp"

namespace tolm::workspace {

SidebarRowModel::SidebarRowModel()
    : items_(Gtk::StringList::create({})), selection_(Gtk::SingleSelection::create(items_))
{
    selection_->set_autoselect(false);
    selection_->set_can_unselect(true);
}

void SidebarRowModel::update(std::vector<SidebarRow> rows)
{
    const auto change = SidebarRowChange::between(rows_, rows);
    // The rows are in place before the list hears of the change, since it may
    // bind widgets while it is told.
    rows_ = std::move(rows);
    if (!change) return;
    const std::vector<Glib::ustring> added(change->added);
    items_->splice(static_cast<guint>(change->position), static_cast<guint>(change->removed), added);
}

const SidebarRow* SidebarRowModel::at(unsigned position) const
{
    return position < rows_.size() ? &rows_[position] : nullptr;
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
