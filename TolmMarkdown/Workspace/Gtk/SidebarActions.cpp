/*
 * Menus and actions meet only through names and paths: an entry holds "sidebar." plus an action
 * name and a path, and activating it runs the lambda the constructor registered under that name.
 * The lambda hands the path to the session part in charge. The actions on recent items first look
 * the path up again, so an entry whose item has left the recents does nothing. A new entry needs
 * the same name in both places.
 */
#include "Workspace/Gtk/SidebarActions.hpp"

#include "Services/RecentStore.hpp"
#include "Session/DocumentOpener.hpp"
#include "Session/FolderListing.hpp"
#include "Session/FolderServices.hpp"
#include "Session/RecentItems.hpp"
#include "Session/RecentRecovery.hpp"
#include "Workspace/Gtk/FileManagerReveal.hpp"
#include "Workspace/ListedFolder.hpp"
#include "Workspace/SidebarTexts.hpp"

#include <functional>

namespace tolm::workspace {
namespace {

Glib::RefPtr<Gio::MenuItem> menuItem(const std::string& label, const std::string& action, const std::string& path)
{
    auto item = Gio::MenuItem::create(label, "");
    // The target must be a string, the parameter type each action here declares. "reveal" with
    // "/notes/a.md" becomes "sidebar.reveal" with that path, so the widget showing the menu must
    // reach the group under the prefix "sidebar".
    item->set_action_and_target("sidebar." + action, Glib::Variant<Glib::ustring>::create(path));
    return item;
}

} // namespace

SidebarActions::SidebarActions(const SidebarParts& parts)
    : parts_(parts)
    , group_(Gio::SimpleActionGroup::create())
{
    // `run` is captured by value because it must outlive this call. The lambdas passed in capture
    // `this`, so no action may run once this object is gone, even if someone still holds the
    // reference-counted group.
    const auto add = [this](const char* name, std::function<void(const std::string&)> run) {
        group_->add_action_with_parameter(name, Glib::VARIANT_TYPE_STRING, [run](const Glib::VariantBase& value) {
            run(Glib::VariantBase::cast_dynamic<Glib::Variant<Glib::ustring>>(value).get());
        });
    };
    add("open", [this](const std::string& path) {
        parts_.opener.openDocument(path, true, std::nullopt, false, std::string("sidebar"));
    });
    add("reveal", [this](const std::string& path) {
        // A path that `folderServices` does not report as contained is ignored without a message.
        if (parts_.folderServices.containsLocation(path)) {
            revealInFileManager(path);
        }
    });
    add("copy-path", [this](const std::string& path) { parts_.opener.copyFilePath(path); });
    add("remove-folder", [this](const std::string& path) { parts_.folderServices.removeFolder(path); });
    add("open-recent", [this](const std::string& path) {
        if (const auto* item = recentItem(path)) {
            // `item` points into the store's list; the copy stays valid through the call even if
            // that list changes meanwhile.
            parts_.recentItems.openRecent(services::RecentItem(*item));
        }
    });
    add("recover-recent", [this](const std::string& path) {
        const auto* item = recentItem(path);
        const auto& states = parts_.recentItems.recentStates.get();
        const auto state = states.find(path);
        // Recovery needs both the item and a recorded access state, since the state decides which
        // kind of recovery is asked for.
        if (item == nullptr || state == states.end()) return;
        using Case = rendering::RecentFileAccess::Case;
        // Only these two kinds lead to a recovery; any other state does nothing. Only the missing
        // case passes on whether the loss was confirmed.
        if (state->second.kind == Case::needsPermission) {
            parts_.recentItems.recoverRecent({session::RecentRecovery::Case::needsPermission, *item, false});
        } else if (state->second.kind == Case::missing) {
            parts_.recentItems.recoverRecent({session::RecentRecovery::Case::missing, *item, state->second.confirmed});
        }
    });
    add("remove-recent", [this](const std::string& path) {
        if (const auto* item = recentItem(path)) {
            parts_.recentItems.removeRecent(services::RecentItem(*item));
        }
    });
}

// Compares path texts exactly and returns the first match, or null. The pointer leads into the
// store's list, so use it at once and don't keep it.
const services::RecentItem* SidebarActions::recentItem(const std::string& path) const
{
    for (const auto& item : parts_.recents.items().get()) {
        if (item.path == path) return &item;
    }
    return nullptr;
}

// A folder inside a tree shares the file menu, but without Open. Only a header row, which stands
// for a listed folder, offers removal.
Glib::RefPtr<Gio::Menu> SidebarActions::menuFor(const SidebarRow& row) const
{
    switch (row.kind) {
    case SidebarRow::Kind::folder:
        return fileMenu(row.path, false);
    case SidebarRow::Kind::file:
        return fileMenu(row.path, true);
    case SidebarRow::Kind::folderHeader:
        return folderMenu(row.path);
    case SidebarRow::Kind::recent:
        return recentMenu(row.path);
    case SidebarRow::Kind::message:
        break;
    }
    return {};
}

Glib::RefPtr<Gio::Menu> SidebarActions::headerMenu() const
{
    const auto& folders = parts_.listing.folders.get();
    // With several folders listed, each has a header row with this menu, so the title needs none.
    if (folders.size() == 1) return folderMenu(folders.front()->url);
    const auto& document = parts_.document.get();
    if (folders.empty() && parts_.listing.isSingleFile.get() && document) {
        return fileMenu(document->url.string(), true);
    }
    return {};
}

Glib::RefPtr<Gio::Menu> SidebarActions::folderMenu(const std::filesystem::path& url)
{
    auto menu = Gio::Menu::create();
    auto places = Gio::Menu::create();
    places->append_item(menuItem("Show in Files", "reveal", url.string()));
    places->append_item(menuItem("Copy Path", "copy-path", url.string()));
    menu->append_section(places);
    // A section of its own sets the removal apart from the harmless entries.
    auto removal = Gio::Menu::create();
    removal->append_item(menuItem("Remove from Sidebar", "remove-folder", url.string()));
    menu->append_section(removal);
    return menu;
}

Glib::RefPtr<Gio::Menu> SidebarActions::fileMenu(const std::string& path, bool withOpen)
{
    auto menu = Gio::Menu::create();
    if (withOpen) menu->append_item(menuItem("Open", "open", path));
    menu->append_item(menuItem("Show in Files", "reveal", path));
    menu->append_item(menuItem("Copy Path", "copy-path", path));
    return menu;
}

Glib::RefPtr<Gio::Menu> SidebarActions::recentMenu(const std::string& path) const
{
    const auto* item = recentItem(path);
    if (item == nullptr) return {};
    const auto& states = parts_.recentItems.recentStates.get();
    const auto state = states.find(path);
    // The location hint is left out because only the action's label and the problem flag are used
    // here.
    const auto shown = SidebarTexts::recentRow(
        item->displayName, item->isDirectory,
        state == states.end() ? std::nullopt : std::optional<rendering::RecentFileAccess>(state->second), std::nullopt);
    auto menu = Gio::Menu::create();
    // Label and action come from the same result, so they agree: with a problem the entry recovers
    // the item, otherwise it opens it.
    menu->append_item(menuItem(shown.primaryAction, shown.problem ? "recover-recent" : "open-recent", path));
    menu->append_item(menuItem("Remove from Recents", "remove-recent", path));
    return menu;
}

} // namespace tolm::workspace
