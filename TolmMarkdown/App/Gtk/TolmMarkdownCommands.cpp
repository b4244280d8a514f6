/*
 * Builds the menu model once, registers the application-wide actions behind it and binds the
 * accelerators. Fixed sections are filled in the constructor; the recent list, the view toggles
 * and the view modes are separate menus linked into the model and refilled by refresh(), which has
 * to be called when the focused window or the recent list changes. No window is remembered:
 * actions that need one ask focused_ when they run.
 */
#include "App/Gtk/TolmMarkdownCommands.hpp"

#include "App/MenuCommandState.hpp"
#include "App/MenuLabel.hpp"
#include "Services/AppServices.hpp"
#include "Services/AppearancePreference.hpp"
#include "Session/RecentItems.hpp"

#include <giomm/simpleaction.h>

namespace tolm::app {
namespace {

using enum MenuCommand;

Glib::RefPtr<Gio::MenuItem> item(MenuCommand command, const std::string& title)
{
    return Gio::MenuItem::create(menuLabel(title), detailedActionName(command));
}

void append(const Glib::RefPtr<Gio::Menu>& menu, MenuCommand command)
{
    menu->append_item(item(command, std::string(menuCommandInfo(command).title)));
}

Glib::RefPtr<Gio::Menu> section(std::initializer_list<MenuCommand> commands)
{
    auto menu = Gio::Menu::create();
    for (const auto command : commands) {
        append(menu, command);
    }
    return menu;
}

} // namespace

TolmMarkdownCommands::TolmMarkdownCommands(Gtk::Application& application, std::function<FocusedWindow()> focused,
                                           ApplicationHandlers handlers)
    : application_(application), focused_(std::move(focused)), handlers_(std::move(handlers))
{
    addApplicationActions();
    // Accelerators are bound by action name, so commands of window scope can be bound here
    // although this class adds only application actions. An empty list leaves the action without a
    // key.
    for (const auto& info : menuCommands()) {
        std::vector<Glib::ustring> accelerators;
        for (const auto accelerator : info.accelerators) {
            accelerators.emplace_back(std::string(accelerator));
        }
        application_.set_accels_for_action(detailedActionName(info.command), accelerators);
    }
    // These two are added by name in addApplicationActions() and not from the command table, so
    // they are bound by name too.
    application_.set_accels_for_action("app.settings", {"<Control>comma"});
    application_.set_accels_for_action("app.keyboard-shortcuts", {"<Control>question"});

    auto applicationMenu = Gio::Menu::create();
    // Qualified because the variable about already hides the enumerator inside its own
    // initialiser. A variable named help would do the same to the help command used further down.
    auto about = section({MenuCommand::about});
    auto settings = Gio::Menu::create();
    settings->append("Settings…", "app.settings");
    append(settings, checkForUpdates);
    applicationMenu->append_section(about);
    applicationMenu->append_section(settings);
    applicationMenu->append_section(section({quit}));
    menu_->append_submenu("Tolm Markdown", applicationMenu);

    auto file = Gio::Menu::create();
    auto opening = section({newWindow, openFile, openFolder, addFolder, removeFolder});
    // recent_ is linked while still empty. Menu models are live, so refilling it later changes the
    // submenu without building the File menu again; viewToggles_ and viewModes_ work the same way.
    opening->append_submenu("Open Recent", recent_);
    file->append_section(opening);
    file->append_section(section({save, revealInFinder, copyFilePath}));
    file->append_section(section({print, exportPDF, exportHTML}));
    file->append_section(section({closeWindow}));
    menu_->append_submenu("File", file);

    auto edit = Gio::Menu::create();
    edit->append_section(section({copyPageText, copyHeadingLink}));
    edit->append_section(section({find, findNext, findPrevious, findInFolder}));
    menu_->append_submenu("Edit", edit);

    auto view = Gio::Menu::create();
    view->append_section(viewToggles_);
    view->append_section(section({zoomIn, zoomOut, actualSize}));
    view->append_section(viewModes_);
    menu_->append_submenu("View", view);

    menu_->append_submenu("Format", section({bold, italic, link, list}));

    auto go = Gio::Menu::create();
    go->append_section(section({back, forward}));
    go->append_section(section({nextDocument, previousDocument}));
    go->append_section(section({goToFile, quickOpenFile, showCurrentFileInSidebar}));
    menu_->append_submenu("Go", go);

    auto helpMenu = Gio::Menu::create();
    helpMenu->append_section(section({help, welcome}));
    auto keys = Gio::Menu::create();
    keys->append("Keyboard Shortcuts", "app.keyboard-shortcuts");
    helpMenu->append_section(keys);
    menu_->append_submenu("Help", helpMenu);

    // Fills the linked menus for the first time, so focused_ has to work already during
    // construction.
    refresh();
}

// The actions capture this while the application lives on, so each one has to go here. The names
// listed by hand have to match those added in addApplicationActions().
TolmMarkdownCommands::~TolmMarkdownCommands()
{
    for (const auto& info : menuCommands()) {
        if (info.scope == CommandScope::application) {
            application_.remove_action(std::string(info.action));
        }
    }
    for (const char* name :
         {"settings", "keyboard-shortcuts", "appearance", "open-recent", "clear-recent", "no-recent-items"}) {
        application_.remove_action(name);
    }
}

void TolmMarkdownCommands::addApplicationActions()
{
    for (const auto& info : menuCommands()) {
        if (info.scope != CommandScope::application) {
            continue;
        }
        const MenuCommand command = info.command;
        application_.add_action(std::string(info.action), [this, command] {
            // The three named cases concern the application itself and go to its handlers; other
            // commands are performed with whatever focused_ returns at that moment.
            switch (command) {
            case about:
                handlers_.about();
                break;
            case newWindow:
                handlers_.newWindow();
                break;
            case quit:
                handlers_.quit();
                break;
            default:
                performMenuCommand(command, focused_());
                break;
            }
        });
    }
    application_.add_action("settings", [this] { handlers_.settings(); });
    application_.add_action("keyboard-shortcuts", [this] { handlers_.keyboardShortcuts(); });
    application_.add_action_with_parameter("appearance", Glib::Variant<Glib::ustring>::variant_type(),
                                           [this](const Glib::VariantBase& parameter) {
                                               const auto focused = focused_();
                                               if (focused.services == nullptr) {
                                                   return;
                                               }
                                               const auto name = Glib::VariantBase::cast_dynamic<
                                                   Glib::Variant<Glib::ustring>>(parameter).get();
                                               // A name that matches no preference leaves the
                                               // setting unchanged.
                                               for (const auto preference : services::kAllAppearancePreferences) {
                                                   if (services::rawValue(preference) == name.raw()) {
                                                       focused.services->preferences().setAppearance(preference);
                                                   }
                                               }
                                           });
    // The parameter is the index that fillRecentMenu() stored as the entry's target, with the same
    // gint32 type.
    application_.add_action_with_parameter(
        "open-recent", Glib::Variant<gint32>::variant_type(), [this](const Glib::VariantBase& parameter) {
            openRecent(Glib::VariantBase::cast_dynamic<Glib::Variant<gint32>>(parameter).get());
        });
    application_.add_action("clear-recent", [this] { clearRecent(); });
    // The placeholder of an empty list is never enabled.
    application_.add_action("no-recent-items")->set_enabled(false);
}

// Asks for the focus once, so the three menus describe the same window.
void TolmMarkdownCommands::refresh()
{
    const auto focused = focused_();
    fillViewToggles(focused);
    fillViewModes(focused);
    fillRecentMenu(focused);
}

void TolmMarkdownCommands::fillViewToggles(const FocusedWindow& focused)
{
    // A Gio::Menu copies an item when it is appended, so a changed title needs a new item; the
    // section is emptied first, or the entries would pile up.
    viewToggles_->remove_all();
    for (const auto command : {toggleSidebar, toggleOutline, toggleFocusMode}) {
        viewToggles_->append_item(item(command, menuCommandTitle(command, focused)));
    }
}

void TolmMarkdownCommands::fillViewModes(const FocusedWindow& focused)
{
    viewModes_->remove_all();
    for (const auto command : {toggleEditing, togglePreview, reloadDocument}) {
        viewModes_->append_item(item(command, menuCommandTitle(command, focused)));
    }
    auto appearance = Gio::Menu::create();
    for (const auto preference : services::kAllAppearancePreferences) {
        auto choice = Gio::MenuItem::create(menuLabel(services::displayName(preference)), "");
        // The target carries the raw value that the appearance action compares with, so the
        // displayed name can differ from it.
        choice->set_action_and_target("app.appearance",
                                      Glib::Variant<Glib::ustring>::create(std::string(services::rawValue(preference))));
        appearance->append_item(choice);
    }
    viewModes_->append_submenu("Appearance", appearance);
}

void TolmMarkdownCommands::fillRecentMenu(const FocusedWindow& focused)
{
    recent_->remove_all();
    // Null when no services exist yet; this and an empty list both give the single disabled
    // placeholder.
    const auto* items = focused.services != nullptr ? &focused.services->recents().items().get() : nullptr;
    if (items == nullptr || items->empty()) {
        recent_->append("No Recent Items", "app.no-recent-items");
        return;
    }
    auto entries = Gio::Menu::create();
    for (std::size_t index = 0; index < items->size(); ++index) {
        auto entry = Gio::MenuItem::create(menuLabel(services::RecentItem::menuTitle((*items)[index], *items)), "");
        // Only the position is stored, so the menu has to be refilled whenever the list changes.
        // Three items get the targets 0, 1 and 2.
        entry->set_action_and_target("app.open-recent", Glib::Variant<gint32>::create(static_cast<gint32>(index)));
        entries->append_item(entry);
    }
    recent_->append_section(entries);
    auto clear = Gio::Menu::create();
    clear->append("Clear Recent", "app.clear-recent");
    recent_->append_section(clear);
}

// Needs a session to open the item in, so with Settings in front nothing happens.
void TolmMarkdownCommands::openRecent(int index)
{
    const auto focused = focused_();
    if (focused.services == nullptr || !focused.session) {
        return;
    }
    const auto& items = focused.services->recents().items().get();
    // The index can come from a menu filled before the list changed: with two items left, target 2
    // is rejected because 2 >= 2.
    if (index < 0 || static_cast<std::size_t>(index) >= items.size()) {
        return;
    }
    // A copy: opening may change the list.
    const services::RecentItem item = items[static_cast<std::size_t>(index)];
    focused.session->recentItems.openRecent(item);
}

// Needs only the services, unlike openRecent(), so it also works with no document window in front.
void TolmMarkdownCommands::clearRecent()
{
    const auto focused = focused_();
    if (focused.services == nullptr) {
        return;
    }
    // The list is emptied before save(), so the empty list is what gets saved.
    focused.services->recents().setItems({});
    focused.services->recents().save();
    refresh();
}

} // namespace tolm::app
