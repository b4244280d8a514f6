#include "Workspace/Gtk/SidebarView.hpp"

#include "Rendering/DocumentLoader.hpp"
#include "Rendering/TextTrimming.hpp"
#include "Services/RecentStore.hpp"
#include "Session/FolderServices.hpp"
#include "Session/RecentRecovery.hpp"
#include "Session/WorkspaceSession.hpp"
#include "Workspace/ListedFolder.hpp"
#include "Workspace/Gtk/FileManagerReveal.hpp"
#include "Workspace/SidebarTexts.hpp"

#include <glibmm/main.h>
#include <gtkmm/adjustment.h>
#include <gtkmm/button.h>
#include <gtkmm/eventcontrollerkey.h>
#include <gtkmm/gestureclick.h>
#include <gtkmm/spinner.h>
#include <gdk/gdkkeysyms.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace tolm::workspace {

namespace {

constexpr int kIndent = 14;

bool hasFiles(const std::optional<FileNode>& tree)
{
    return tree && !tree->allFiles().empty();
}

Gtk::Label& makeLabel(const std::string& text)
{
    auto* label = Gtk::make_managed<Gtk::Label>(text);
    label->set_xalign(0);
    label->set_ellipsize(Pango::EllipsizeMode::MIDDLE);
    return *label;
}

Glib::RefPtr<Gio::MenuItem> menuItem(const std::string& label, const std::string& action, const std::string& path)
{
    auto item = Gio::MenuItem::create(label, "");
    item->set_action_and_target("sidebar." + action, Glib::Variant<Glib::ustring>::create(path));
    return item;
}

void setAccessibleLabel(Gtk::Widget& widget, const std::string& text)
{
    gtk_accessible_update_property(GTK_ACCESSIBLE(widget.gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, text.c_str(), -1);
}

} // namespace

SidebarView::SidebarView(session::WorkspaceSession& session, FileTreeToggles& toggles)
    : Gtk::Box(Gtk::Orientation::VERTICAL), session_(session), toggles_(toggles),
      filter_([this](const std::string& text) { session_.sidebarQuery.set(text); })
{
    set_name("sidebar");
    add_css_class("sidebar");
    set_hexpand(false);
    set_vexpand(true);

    auto* titleLine = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 8);
    titleLine->set_margin_start(14);
    titleLine->set_margin_end(14);
    titleLine->set_margin_top(10);
    titleLine->set_margin_bottom(8);
    titleIcon_.add_css_class("dim-label");
    title_.set_name("sidebar-title");
    title_.add_css_class("heading");
    title_.set_xalign(0);
    title_.set_hexpand(true);
    title_.set_ellipsize(Pango::EllipsizeMode::MIDDLE);
    titleLine->append(titleIcon_);
    titleLine->append(title_);
    header_.append(*titleLine);
    attachMenu(*titleLine, [this] { return headerMenu(); });

    scanning_.set_name("scanning-folder");
    scanning_.set_margin_start(38);
    scanning_.set_margin_bottom(6);
    auto* spinner = Gtk::make_managed<Gtk::Spinner>();
    spinner->start();
    auto* scanningText = Gtk::make_managed<Gtk::Label>("Scanning folder");
    scanningText->add_css_class("caption");
    scanningText->add_css_class("dim-label");
    scanning_.append(*spinner);
    scanning_.append(*scanningText);
    header_.append(scanning_);

    filter_.set_margin_start(12);
    filter_.set_margin_end(12);
    filter_.set_margin_bottom(8);
    header_.append(filter_);

    notice_.set_name("single-file-notice");
    notice_.add_css_class("caption");
    notice_.add_css_class("dim-label");
    notice_.set_xalign(0);
    notice_.set_wrap(true);
    notice_.set_margin_start(12);
    notice_.set_margin_end(12);
    notice_.set_margin_bottom(6);
    header_.append(notice_);
    append(header_);

    list_.set_name("sidebar-list");
    list_.add_css_class("navigation-sidebar");
    list_.set_selection_mode(Gtk::SelectionMode::SINGLE);
    list_.set_margin_top(4);
    list_.signal_row_selected().connect([this](Gtk::ListBoxRow* row) { rowSelected(row); });
    list_.signal_row_activated().connect([this](Gtk::ListBoxRow* row) {
        if (const auto found = recentRows_.find(row); found != recentRows_.end()) {
            const services::RecentItem item = found->second;
            session_.openRecent(item);
        }
    });
    scroller_.set_name("sidebar-scroller");
    scroller_.set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
    scroller_.set_vexpand(true);
    scroller_.set_child(list_);
    append(scroller_);

    addActions();
    contextMenu_.set_has_arrow(false);
    contextMenu_.set_parent(*this);

    observe();
    rebuild();
    signal_map().connect([this] { session_.refreshRecentStates(); });
}

SidebarView::~SidebarView()
{
    contextMenu_.unparent();
    for (auto& connection : connections_) connection.disconnect();
    for (auto& connection : folderConnections_) connection.disconnect();
    rebuildIdle_.disconnect();
    holdIdle_.disconnect();
    revealIdle_.disconnect();
}

void SidebarView::addActions()
{
    actions_ = Gio::SimpleActionGroup::create();
    const auto add = [this](const char* name, std::function<void(const std::string&)> run) {
        actions_->add_action_with_parameter(name, Glib::VARIANT_TYPE_STRING, [run](const Glib::VariantBase& value) {
            run(Glib::VariantBase::cast_dynamic<Glib::Variant<Glib::ustring>>(value).get());
        });
    };
    add("open", [this](const std::string& path) {
        session_.openDocument(path, true, std::nullopt, false, std::string("sidebar"));
    });
    add("reveal", [this](const std::string& path) {
        if (session_.folderServices().containsLocation(path)) revealInFileManager(path);
    });
    add("copy-path", [this](const std::string& path) { session_.copyFilePath(path); });
    add("remove-folder", [this](const std::string& path) { session_.folderServices().removeFolder(path); });
    add("open-recent", [this](const std::string& path) {
        if (const auto* item = recentItem(path)) session_.openRecent(services::RecentItem(*item));
    });
    add("recover-recent", [this](const std::string& path) {
        const auto* item = recentItem(path);
        const auto& states = session_.recentStates.get();
        const auto state = states.find(path);
        if (item == nullptr || state == states.end()) return;
        using Case = rendering::RecentFileAccess::Case;
        if (state->second.kind == Case::needsPermission) {
            session_.recoverRecent({session::RecentRecovery::Case::needsPermission, *item, false});
        } else if (state->second.kind == Case::missing) {
            session_.recoverRecent({session::RecentRecovery::Case::missing, *item, state->second.confirmed});
        }
    });
    add("remove-recent", [this](const std::string& path) {
        if (const auto* item = recentItem(path)) session_.removeRecent(services::RecentItem(*item));
    });
    insert_action_group("sidebar", actions_);
}

const services::RecentItem* SidebarView::recentItem(const std::string& path) const
{
    for (const auto& item : session_.services().recents.items().get()) {
        if (item.path == path) return &item;
    }
    return nullptr;
}

void SidebarView::attachMenu(Gtk::Widget& widget, MenuBuilder build)
{
    auto click = Gtk::GestureClick::create();
    click->set_button(3);
    click->signal_pressed().connect([this, &widget, build](int, double x, double y) {
        const auto menu = build();
        if (!menu) return;
        double atX = 0;
        double atY = 0;
        widget.translate_coordinates(*this, x, y, atX, atY);
        contextMenu_.set_menu_model(menu);
        contextMenu_.set_pointing_to(Gdk::Rectangle(static_cast<int>(atX), static_cast<int>(atY), 1, 1));
        contextMenu_.popup();
    });
    widget.add_controller(click);
}

Glib::RefPtr<Gio::Menu> SidebarView::folderMenu(const Path& url)
{
    auto menu = Gio::Menu::create();
    auto places = Gio::Menu::create();
    places->append_item(menuItem("Reveal in Finder", "reveal", url.string()));
    places->append_item(menuItem("Copy Path", "copy-path", url.string()));
    menu->append_section(places);
    auto removal = Gio::Menu::create();
    removal->append_item(menuItem("Remove from Sidebar", "remove-folder", url.string()));
    menu->append_section(removal);
    return menu;
}

Glib::RefPtr<Gio::Menu> SidebarView::fileMenu(const std::string& path, bool withOpen)
{
    auto menu = Gio::Menu::create();
    if (withOpen) menu->append_item(menuItem("Open", "open", path));
    menu->append_item(menuItem("Reveal in Finder", "reveal", path));
    menu->append_item(menuItem("Copy Path", "copy-path", path));
    return menu;
}

Glib::RefPtr<Gio::Menu> SidebarView::headerMenu() const
{
    const auto& folders = session_.folders.get();
    if (folders.size() == 1) return folderMenu(folders.front()->url);
    const auto& document = session_.document.get();
    if (folders.empty() && session_.isSingleFile.get() && document) return fileMenu(document->url.string(), true);
    return {};
}

Glib::RefPtr<Gio::Menu> SidebarView::recentMenu(const services::RecentItem& item) const
{
    const auto& states = session_.recentStates.get();
    const auto state = states.find(item.path);
    const auto shown = SidebarTexts::recentRow(
        item.displayName, item.isDirectory,
        state == states.end() ? std::nullopt : std::optional<rendering::RecentFileAccess>(state->second), std::nullopt);
    auto menu = Gio::Menu::create();
    menu->append_item(menuItem(shown.primaryAction, shown.problem ? "recover-recent" : "open-recent", item.path));
    menu->append_item(menuItem("Remove from Recents", "remove-recent", item.path));
    return menu;
}

void SidebarView::observe()
{
    auto& s = session_;
    const auto redraw = [this](const auto&) { scheduleRebuild(); };
    connections_.push_back(s.folders.signalChanged().connect([this](const auto&) {
        observeFolders();
        scheduleRebuild();
    }));
    connections_.push_back(s.isSingleFile.signalChanged().connect(redraw));
    connections_.push_back(s.singleFileTree.signalChanged().connect(redraw));
    connections_.push_back(s.singleFileNotice.signalChanged().connect(redraw));
    connections_.push_back(s.phase.signalChanged().connect(redraw));
    connections_.push_back(s.document.signalChanged().connect(redraw));
    connections_.push_back(s.expandedPaths.signalChanged().connect(redraw));
    connections_.push_back(s.selectedFolderPath.signalChanged().connect(redraw));
    connections_.push_back(s.recentStates.signalChanged().connect(redraw));
    connections_.push_back(s.sidebarQuery.signalChanged().connect([this](const std::string& text) {
        filter_.showText(text);
        scheduleRebuild();
    }));
    connections_.push_back(s.services().recents.items().signalChanged().connect([this](const auto&) {
        session_.refreshRecentStates();
        scheduleRebuild();
    }));
    connections_.push_back(s.selectedFilePath.signalChanged().connect([this](const std::optional<std::string>& path) {
        syncSelection();
        selectionDidChange(path);
    }));
    connections_.push_back(s.sidebarRevealToken.signalChanged().connect([this](std::int64_t) {
        revealIdle_.disconnect();
        // Yields once, so the rebuild for the reveal's expansion comes first.
        revealIdle_ = Glib::signal_idle().connect([this] { reveal(20); return false; }, Glib::PRIORITY_DEFAULT_IDLE);
    }));
    connections_.push_back(s.showSidebar.signalChanged().connect([this](bool shown) {
        if (shown) toggles_.suppressCollapses(session_.services().scheduler.now());
    }));
    connections_.push_back(s.focusMode.signalChanged().connect([this](bool on) {
        if (!on && session_.showSidebar.get()) toggles_.suppressCollapses(session_.services().scheduler.now());
    }));
    connections_.push_back(s.focusSidebarFilter.signalChanged().connect([this](bool wanted) {
        if (!wanted) return;
        // A request made while the field is hidden is dropped, not kept to
        // steal the focus when the field appears later.
        if (hasFilterableFiles()) filter_.requestFocus();
        session_.focusSidebarFilter.set(false);
    }));
    observeFolders();
}

void SidebarView::observeFolders()
{
    for (auto& connection : folderConnections_) connection.disconnect();
    folderConnections_.clear();
    const auto redraw = [this](const auto&) { scheduleRebuild(); };
    for (const auto& folder : session_.folders.get()) {
        folderConnections_.push_back(folder->tree.signalChanged().connect(redraw));
        folderConnections_.push_back(folder->scanWarning.signalChanged().connect(redraw));
        folderConnections_.push_back(folder->activity.signalChanged().connect(redraw));
    }
}

void SidebarView::scheduleRebuild()
{
    if (!rebuildIdle_.connected()) {
        rebuildIdle_ = Glib::signal_idle().connect([this] { rebuild(); return false; }, Glib::PRIORITY_HIGH_IDLE);
    }
}

void SidebarView::rebuildNow()
{
    if (rebuildIdle_.connected()) rebuild();
}

std::vector<SidebarView::Path> SidebarView::folderURLs() const
{
    std::vector<Path> urls;
    for (const auto& folder : session_.folders.get()) urls.push_back(folder->url);
    return urls;
}

bool SidebarView::hasFilterableFiles() const
{
    for (const auto& folder : session_.folders.get()) {
        if (hasFiles(folder->tree.get())) return true;
    }
    return session_.isSingleFile.get() && hasFiles(session_.singleFileTree.get());
}

bool SidebarView::isFilterEmpty() const
{
    return rendering::trimmedWhitespace(session_.sidebarQuery.get()).empty();
}

std::size_t SidebarView::holdToken() const
{
    std::size_t token = std::hash<std::string>{}(session_.sidebarQuery.get());
    for (const auto& path : session_.expandedPaths.get()) {
        token = token * 1000003u ^ std::hash<std::string>{}(path);
    }
    return token;
}

void SidebarView::updateHeader()
{
    const auto& s = session_;
    const auto& document = s.document.get();
    const auto header = SidebarTexts::headerTitle(folderURLs(), s.isSingleFile.get(),
                                                  document ? std::optional<Path>(document->url) : std::nullopt);
    title_.set_text(header.title);
    title_.set_tooltip_text(header.tooltip);
    titleIcon_.set_from_icon_name(!s.folders.get().empty() || s.isSingleFile.get() ? "folder-symbolic"
                                                                                    : "accessories-dictionary-symbolic");
    scanning_.set_visible(s.folderServices().workspaceActivity() == FolderActivity::loading);
    filter_.set_visible(hasFilterableFiles());
    filter_.showText(s.sidebarQuery.get());
    const bool showNotice = s.isSingleFile.get() && s.singleFileNotice.get().has_value();
    notice_.set_visible(showNotice);
    notice_.set_text(showNotice ? *s.singleFileNotice.get() : "");
}

void SidebarView::clearRows()
{
    while (auto* row = list_.get_row_at_index(0)) list_.remove(*row);
    rowsByPath_.clear();
    filePaths_.clear();
    recentRows_.clear();
}

void SidebarView::rebuild()
{
    rebuildIdle_.disconnect();
    updateHeader();
    holdScrollPosition();
    syncingSelection_ = true;
    clearRows();
    const auto& s = session_;
    if (!s.folders.get().empty()) {
        buildFolderContent();
    } else if (s.isSingleFile.get() && s.singleFileTree.get()) {
        buildSingleFileContent();
    } else if (s.phase.get().kind != session::SessionPhase::Case::loading) {
        buildStartContent();
    }
    syncingSelection_ = false;
    syncSelection();
}

void SidebarView::holdScrollPosition()
{
    // A rebuild for a new filter or expansion puts the list back where it
    // was; one for a reveal leaves the scrolling to the reveal.
    const std::size_t token = holdToken();
    const std::int64_t revealToken = session_.sidebarRevealToken.get();
    const bool due = appliedToken_ && *appliedToken_ != token && appliedRevealToken_ == revealToken;
    appliedToken_ = token;
    appliedRevealToken_ = revealToken;
    if (!due) return;
    const double saved = scroller_.get_vadjustment()->get_value();
    holdIdle_.disconnect();
    holdIdle_ = Glib::signal_idle().connect(
        [this, saved, revealToken] {
            auto adjustment = scroller_.get_vadjustment();
            if (session_.sidebarRevealToken.get() == revealToken && std::abs(adjustment->get_value() - saved) > 0.5) {
                adjustment->set_value(saved);
            }
            return false;
        },
        Glib::PRIORITY_DEFAULT_IDLE);
}

void SidebarView::appendRow(Gtk::ListBoxRow& row)
{
    list_.append(row);
}

Gtk::Label& SidebarView::addMessage(const std::string& text, const std::string& name)
{
    auto* row = Gtk::make_managed<Gtk::ListBoxRow>();
    row->set_selectable(false);
    row->set_activatable(false);
    auto& label = makeLabel(text);
    label.set_wrap(true);
    label.add_css_class("dim-label");
    label.set_margin_top(4);
    label.set_margin_bottom(4);
    if (!name.empty()) row->set_name(name);
    row->set_child(label);
    appendRow(*row);
    return label;
}

void SidebarView::buildFolderContent()
{
    const auto& folders = session_.folders.get();
    for (const auto& folder : folders) {
        if (folders.size() > 1) addSectionHeader(folder->url, folder->id);
        if (const auto& warning = folder->scanWarning.get()) addMessage(*warning).add_css_class("caption");
        const auto& tree = folder->tree.get();
        if (!tree) continue;
        if (!hasFiles(tree)) {
            addMessage("This folder has no Markdown documents.", "empty-folder");
        } else if (isFilterEmpty()) {
            addTree(tree->children, 0);
        } else {
            addFilterResults(*tree, folder->url);
        }
    }
}

void SidebarView::buildSingleFileContent()
{
    const FileNode& root = *session_.singleFileTree.get();
    if (!hasFiles(root)) {
        addMessage("This folder has no Markdown documents.", "empty-folder");
    } else if (isFilterEmpty()) {
        addTree(root.children, 0);
    } else {
        addFilterResults(root, root.path);
    }
    auto& heading = addMessage("Recent", "sidebar.recents");
    heading.remove_css_class("dim-label");
    heading.add_css_class("heading");
    const auto& all = session_.services().recents.items().get();
    const auto& document = session_.document.get();
    const auto items = services::recentItemsExcludingDocument(
        all, document ? std::optional<std::string>(document->url.string()) : std::nullopt);
    for (const auto& item : items) addRecentRow(item, all);
    if (items.empty()) addMessage(all.empty() ? "No recent files or folders." : "No other recent files or folders.");
}

void SidebarView::buildStartContent()
{
    const auto& all = session_.services().recents.items().get();
    if (all.empty()) {
        addMessage("Open a file or folder to begin.");
        return;
    }
    auto& heading = addMessage("Recent");
    heading.remove_css_class("dim-label");
    heading.add_css_class("heading");
    for (const auto& item : all) addRecentRow(item, all);
}

void SidebarView::addTree(const std::vector<FileNode>& nodes, int depth)
{
    for (const FileNode& node : nodes) {
        if (node.isDirectory) {
            addFolderRow(node, depth);
            if (session_.expandedPaths.get().contains(node.path)) addTree(node.children, depth + 1);
        } else {
            addFileRow(node.name, node.path, std::nullopt, depth);
        }
    }
}

void SidebarView::addFilterResults(const FileNode& root, const Path& base)
{
    const auto files = session_.filteredFiles(root);
    if (files.empty()) {
        addMessage("No files match your search.", "sidebar-filter-no-results");
        return;
    }
    const auto urls = folderURLs();
    for (const FileNode& file : files) {
        addFileRow(file.name, file.path, SidebarTexts::filteredFileSubtitle(file.path, base, urls), 0);
    }
}

void SidebarView::addFolderRow(const FileNode& node, int depth)
{
    const bool expanded = session_.expandedPaths.get().contains(node.path);
    auto* row = Gtk::make_managed<Gtk::ListBoxRow>();
    row->set_name(SidebarTexts::rowIdentifier(node.name, node.path, "folder"));
    row->set_selectable(false);
    row->set_activatable(false);
    row->set_tooltip_text(node.path);
    setAccessibleLabel(*row, (node.name + ", folder"));
    gtk_accessible_update_state(GTK_ACCESSIBLE(row->gobj()), GTK_ACCESSIBLE_STATE_EXPANDED, expanded, -1);

    auto* button = Gtk::make_managed<Gtk::Button>();
    button->add_css_class("flat");
    button->set_focus_on_click(false);
    auto* content = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 6);
    auto* arrow = Gtk::make_managed<Gtk::Image>(expanded ? "pan-down-symbolic" : "pan-end-symbolic");
    auto* icon = Gtk::make_managed<Gtk::Image>("folder-symbolic");
    icon->add_css_class("dim-label");
    auto& name = makeLabel(node.name);
    name.add_css_class("sidebar-folder-name");
    content->append(*arrow);
    content->append(*icon);
    content->append(name);
    content->set_margin_start(depth * kIndent);
    button->set_child(*content);
    button->set_size_request(-1, 22);
    const std::string path = node.path;
    button->signal_clicked().connect([this, path] {
        toggles_.toggleFromClick(path, session_.expandedPaths, session_.services().scheduler);
    });
    // The keyboard's disclosure: Left collapses, Right expands, both under the
    // guards that keep a collapse from slipping in while the panel appears.
    auto keys = Gtk::EventControllerKey::create();
    keys->signal_key_pressed().connect(
        [this, path](guint key, guint, Gdk::ModifierType) {
            const bool collapse = key == GDK_KEY_Left || key == GDK_KEY_KP_Left || key == GDK_KEY_minus;
            const bool expand = key == GDK_KEY_Right || key == GDK_KEY_KP_Right || key == GDK_KEY_plus;
            if (!collapse && !expand) return false;
            toggles_.requestExpansion(path, expand, session_.expandedPaths, session_.services().scheduler,
                                      !session_.folders.get().empty(), session_.showSidebar.get(),
                                      session_.focusMode.get());
            return true;
        },
        false);
    row->add_controller(keys);
    attachMenu(*row, [path] { return fileMenu(path, false); });
    row->set_child(*button);
    appendRow(*row);
}

void SidebarView::addFileRow(const std::string& name, const std::string& path,
                             const std::optional<std::string>& subtitle, int depth)
{
    auto* row = Gtk::make_managed<Gtk::ListBoxRow>();
    row->set_name(SidebarTexts::rowIdentifier(name, path, "file"));
    row->set_tooltip_text(path);
    setAccessibleLabel(*row, (name + (subtitle ? ", " + *subtitle : "") + ", Markdown file"));
    auto* content = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 6);
    content->set_margin_start(depth * kIndent + 22);
    auto* icon = Gtk::make_managed<Gtk::Image>("text-x-generic-symbolic");
    content->append(*icon);
    auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 1);
    texts->append(makeLabel(name));
    if (subtitle) {
        auto& line = makeLabel(*subtitle);
        line.add_css_class("caption");
        line.add_css_class("dim-label");
        texts->append(line);
    }
    content->append(*texts);
    row->set_child(*content);
    attachMenu(*row, [path] { return fileMenu(path, true); });
    rowsByPath_[path] = row;
    filePaths_[row] = path;
    appendRow(*row);
}

void SidebarView::addSectionHeader(const Path& url, const std::string& id)
{
    const bool selected = session_.selectedFolderPath.get() == id;
    auto* row = Gtk::make_managed<Gtk::ListBoxRow>();
    row->set_selectable(false);
    row->set_activatable(false);
    auto* button = Gtk::make_managed<Gtk::Button>();
    button->add_css_class("flat");
    button->set_tooltip_text(url.string());
    auto& label = makeLabel(url.filename().string());
    label.add_css_class(selected ? "accent" : "sidebar-section");
    button->set_child(label);
    if (selected) gtk_accessible_update_state(GTK_ACCESSIBLE(row->gobj()), GTK_ACCESSIBLE_STATE_SELECTED, TRUE, -1);
    attachMenu(*row, [url] { return folderMenu(url); });
    button->signal_clicked().connect([this, id] {
        session_.selectedFilePath.set(std::nullopt);
        session_.selectedFolderPath.set(id);
    });
    row->set_child(*button);
    appendRow(*row);
}

void SidebarView::addRecentRow(const services::RecentItem& item, const std::vector<services::RecentItem>& all)
{
    const auto& states = session_.recentStates.get();
    const auto state = states.find(item.path);
    const auto shown = SidebarTexts::recentRow(
        item.displayName, item.isDirectory,
        state == states.end() ? std::nullopt : std::optional<rendering::RecentFileAccess>(state->second),
        services::RecentItem::locationHint(item, all));
    auto* row = Gtk::make_managed<Gtk::ListBoxRow>();
    row->set_name(SidebarTexts::recentRowIdentifier(item.path, item.displayName));
    row->set_selectable(false);
    row->set_tooltip_text(item.path);
    setAccessibleLabel(*row, (shown.accessibilityLabel));
    auto* content = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 6);
    auto* icon = Gtk::make_managed<Gtk::Image>(item.isDirectory ? "folder-symbolic" : "text-x-generic-symbolic");
    content->append(*icon);
    auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 1);
    auto& name = makeLabel(item.displayName);
    texts->append(name);
    if (shown.problem) {
        icon->add_css_class("dim-label");
        name.add_css_class("dim-label");
    }
    if (shown.subtitle) {
        auto& line = makeLabel(*shown.subtitle);
        line.add_css_class("caption");
        line.add_css_class("dim-label");
        texts->append(line);
    }
    content->append(*texts);
    row->set_child(*content);
    attachMenu(*row, [this, item] { return recentMenu(item); });
    recentRows_.emplace(row, item);
    appendRow(*row);
}

void SidebarView::rowSelected(Gtk::ListBoxRow* row)
{
    if (syncingSelection_ || row == nullptr) return;
    const auto found = filePaths_.find(row);
    if (found == filePaths_.end()) return;
    if (session_.currentTreeContains(found->second)) {
        session_.selectedFilePath.set(found->second);
    } else {
        syncSelection();
    }
}

void SidebarView::syncSelection()
{
    const bool wasSyncing = syncingSelection_;
    syncingSelection_ = true;
    const auto& selected = session_.selectedFilePath.get();
    const auto found = selected ? rowsByPath_.find(*selected) : rowsByPath_.end();
    if (found != rowsByPath_.end()) {
        list_.select_row(*found->second);
    } else {
        list_.unselect_all();
    }
    syncingSelection_ = wasSyncing;
}

void SidebarView::selectionDidChange(const std::optional<std::string>& path)
{
    if (!path) return;
    auto& s = session_;
    s.selectedFolderPath.set(std::nullopt);
    if (!s.currentTreeContains(*path)) return;
    const auto& document = s.document.get();
    if (document && document->url.string() == *path) return;
    if (rendering::isMarkdownFile(*path)) {
        s.openDocument(*path, true, std::nullopt, false, std::string("sidebar"));
    } else {
        s.selectedFilePath.set(document ? std::optional<std::string>(document->url.string()) : std::nullopt);
    }
}

void SidebarView::reveal(int attemptsLeft)
{
    const auto& document = session_.document.get();
    if (session_.sidebarRevealToken.get() < 1 || !document) return;
    rebuildNow();
    const auto found = rowsByPath_.find(document->url.string());
    if (found == rowsByPath_.end()) return;
    graphene_rect_t bounds;
    const bool placed = gtk_widget_compute_bounds(GTK_WIDGET(found->second->gobj()), GTK_WIDGET(list_.gobj()), &bounds);
    if (!placed || bounds.size.height <= 0) {
        // Rows made for this reveal get their place at the next layout.
        if (attemptsLeft > 0) {
            revealIdle_ = Glib::signal_timeout().connect(
                [this, attemptsLeft] { reveal(attemptsLeft - 1); return false; }, 16);
        }
        return;
    }
    auto adjustment = scroller_.get_vadjustment();
    const double centre = bounds.origin.y + bounds.size.height / 2 - adjustment->get_page_size() / 2;
    adjustment->set_value(std::clamp(centre, adjustment->get_lower(),
                                     adjustment->get_upper() - adjustment->get_page_size()));
}

} // namespace tolm::workspace
