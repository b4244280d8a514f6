/*
 * Ties the sidebar's widgets to the session's state. Changes of the state are observed and
 * gathered into one rebuild before the next redraw, which makes the rows anew, gives them to the
 * model and tells the list if they differ. Clicks go the other way: they mostly write to the
 * state, and the observers then open a document or update the selection. Scrolling has to wait for
 * the layout, so keeping the position after a rebuild and revealing the open document run as later
 * tasks.
 */
#include "Workspace/Gtk/SidebarView.hpp"

#include "Rendering/DocumentLoader.hpp"
#include "Rendering/TextTrimming.hpp"
#include "Services/RecentStore.hpp"
#include "Session/DocumentOpener.hpp"
#include "Session/FolderListing.hpp"
#include "Session/FolderServices.hpp"
#include "Session/RecentItems.hpp"
#include "Session/SidebarState.hpp"
#include "Workspace/Gtk/SidebarContent.hpp"
#include "Workspace/ListedFolder.hpp"

#include <gtkmm/adjustment.h>
#include <gtkmm/gestureclick.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>

namespace tolm::workspace {

namespace {

bool hasFiles(const std::optional<FileNode>& tree)
{
    return tree && tree->hasFiles();
}

} // namespace

// The list keeps references to the model and the handlers, so both have to live as long as it
// does. The handlers reach the other members only when a row is used, not during construction.
SidebarView::SidebarView(const SidebarParts& parts, FileTreeToggles& toggles)
    : Gtk::Box(Gtk::Orientation::VERTICAL)
    , parts_(parts)
    , toggles_(toggles)
    , actions_(parts)
    , handlers_{
          .clicked = [this](const SidebarRow& row) { rowClicked(row); },
          .disclosure =
              [this](const SidebarRow& row, bool expand) {
                  toggles_.requestExpansion(row.path, expand, parts_.state.expandedPaths, parts_.scheduler,
                                            !parts_.listing.folders.get().empty(), parts_.state.showSidebar.get(),
                                            parts_.focusMode.get());
              },
          .contextMenu = [this](const SidebarRow& row, Gtk::Widget& widget, double x,
                                double y) { popUp(actions_.menuFor(row), widget, x, y); },
      }
    , header_([this](const std::string& text) { parts_.state.sidebarQuery.set(text); })
    , model_([this](const std::string& path, const std::string& folder) { return placeBelow(path, folder); })
    , list_(model_, handlers_)
{
    set_name("sidebar");
    add_css_class("sidebar");
    set_hexpand(false);
    set_vexpand(true);

    auto titleMenu = Gtk::GestureClick::create();
    titleMenu->set_button(3);
    titleMenu->signal_pressed().connect([this](int, double x, double y) {
        popUp(actions_.headerMenu(), header_.titleLine(), x, y);
    });
    header_.titleLine().add_controller(titleMenu);
    // Return in the filter opens its first result, as a search field's first
    // result does across the desktop.
    header_.filter().signal_activate().connect([this] { openFirstResult(); });
    append(header_);

    list_.set_margin_top(4);
    scroller_.set_name("sidebar-scroller");
    scroller_.set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
    scroller_.set_vexpand(true);
    scroller_.set_child(list_);
    list_.setAdjustment(scroller_.get_vadjustment());
    append(scroller_);

    // rowClicked activates "sidebar.open-recent", so the group's name here and the prefix there
    // have to agree.
    insert_action_group("sidebar", actions_.group());
    contextMenu_.set_has_arrow(false);
    contextMenu_.set_parent(*this);

    // Connected first, so a change caused by the first rebuild is not missed. That rebuild runs
    // directly, as no signal has asked for one yet.
    observe();
    rebuild();
    // Runs each time the sidebar appears, not just once; a change found then reaches the rows
    // through the observer of recentStates.
    signal_map().connect([this] { parts_.recentItems.refreshRecentStates(); });
}

SidebarView::~SidebarView()
{
    // A popover attached with set_parent is not one of the box's own children, so it has to be
    // detached by hand before the box goes.
    contextMenu_.unparent();
}

// Without a menu nothing opens. The popover's parent is this view, so the point is moved from the
// clicked widget's coordinates into the view's before it is used.
void SidebarView::popUp(const Glib::RefPtr<Gio::Menu>& menu, Gtk::Widget& widget, double x, double y)
{
    if (!menu) return;
    double atX = 0;
    double atY = 0;
    widget.translate_coordinates(*this, x, y, atX, atY);
    contextMenu_.set_menu_model(menu);
    contextMenu_.set_pointing_to(Gdk::Rectangle(static_cast<int>(atX), static_cast<int>(atY), 1, 1));
    contextMenu_.popup();
}

void SidebarView::openFirstResult()
{
    // With a blank filter the first file is just the top of the tree, not a result, so Return does
    // nothing.
    if (rendering::trimmedWhitespace(parts_.state.sidebarQuery.get()).empty()) {
        return;
    }
    // Return may follow the last letter before the pending rebuild has run; the rows would then
    // still be those of the previous text.
    rebuildNow();
    const auto& rows = model_.rows();
    const auto first = std::ranges::find(rows, SidebarRow::Kind::file, &SidebarRow::kind);
    if (first != rows.end()) {
        // A copy: opening the file rebuilds the rows.
        const SidebarRow row = *first;
        rowClicked(row);
    }
}

void SidebarView::rowClicked(const SidebarRow& row)
{
    switch (row.kind) {
    case SidebarRow::Kind::folder:
        toggles_.toggleFromClick(row.path, parts_.state.expandedPaths, parts_.scheduler);
        break;
    case SidebarRow::Kind::folderHeader:
        // A header and a file are not selected together. Clearing the file makes
        // selectionDidChange return at its first check, so no document is opened or closed;
        // choosing a file later clears the folder there.
        parts_.state.selectedFilePath.set(std::nullopt);
        parts_.state.selectedFolderPath.set(row.folderId);
        break;
    case SidebarRow::Kind::recent:
        activate_action("sidebar.open-recent", Glib::Variant<Glib::ustring>::create(row.path));
        break;
    case SidebarRow::Kind::file:
        fileChosen(row);
        break;
    case SidebarRow::Kind::message:
        break;
    }
}

void SidebarView::observe()
{
    auto& s = parts_;
    const auto redraw = [this](const auto&) { scheduleRebuild(); };
    // The folders themselves changed, so the observers of each one are replaced too, or a new
    // folder's scan would not show.
    connections_.push_back(s.listing.folders.signalChanged().connect([this](const auto&) {
        observeFolders();
        scheduleRebuild();
    }));
    connections_.push_back(s.listing.isSingleFile.signalChanged().connect(redraw));
    connections_.push_back(s.listing.singleFileTree.signalChanged().connect(redraw));
    connections_.push_back(s.listing.singleFileNotice.signalChanged().connect(redraw));
    connections_.push_back(s.phase.signalChanged().connect(redraw));
    connections_.push_back(s.document.signalChanged().connect(redraw));
    connections_.push_back(s.state.expandedPaths.signalChanged().connect(redraw));
    connections_.push_back(s.state.selectedFolderPath.signalChanged().connect(redraw));
    connections_.push_back(s.recentItems.recentStates.signalChanged().connect(redraw));
    // The text comes back here after typing as well. showText ignores a text the field already
    // holds, which keeps the caret in place and ends the round trip.
    connections_.push_back(s.state.sidebarQuery.signalChanged().connect([this](const std::string& text) {
        header_.filter().showText(text);
        scheduleRebuild();
    }));
    connections_.push_back(s.recents.items().signalChanged().connect([this](const auto&) {
        parts_.recentItems.refreshRecentStates();
        scheduleRebuild();
    }));
    // A new selection moves the highlight at once, without a rebuild, and may then open the file.
    connections_.push_back(
        s.state.selectedFilePath.signalChanged().connect([this](const std::optional<std::string>& path) {
            syncSelection();
            selectionDidChange(path);
        }));
    connections_.push_back(s.state.sidebarRevealToken.signalChanged().connect([this](std::int64_t) {
        // Yields once, so the rebuild for the reveal's expansion comes first.
        revealTask_ = scheduler_.post([this] { reveal(20); }, platform::Scheduler::Priority::afterRedraw);
    }));
    connections_.push_back(s.state.showSidebar.signalChanged().connect([this](bool shown) {
        if (shown) toggles_.suppressCollapses(parts_.scheduler.now());
    }));
    connections_.push_back(s.focusMode.signalChanged().connect([this](bool on) {
        if (!on && parts_.state.showSidebar.get()) toggles_.suppressCollapses(parts_.scheduler.now());
    }));
    // The flag is a request: it is set back to false once handled, so that the next request is a
    // change again. That reset runs this handler a second time, which ends at the first check.
    connections_.push_back(s.state.focusSidebarFilter.signalChanged().connect([this](bool wanted) {
        if (!wanted) return;
        // A request made while the field is hidden is dropped, not kept to
        // steal the focus when the field appears later.
        if (hasFilterableFiles()) header_.filter().requestFocus();
        parts_.state.focusSidebarFilter.set(false);
    }));
    observeFolders();
}

void SidebarView::observeFolders()
{
    // The old connections go first; a folder that stays listed would otherwise be observed twice.
    folderConnections_.clear();
    const auto redraw = [this](const auto&) { scheduleRebuild(); };
    for (const auto& folder : parts_.listing.folders.get()) {
        folderConnections_.push_back(folder->tree.signalChanged().connect(redraw));
        folderConnections_.push_back(folder->scanWarning.signalChanged().connect(redraw));
        folderConnections_.push_back(folder->activity.signalChanged().connect(redraw));
    }
}

// A pending task takes in all further changes, so ten signals in one turn lead to one rebuild.
void SidebarView::scheduleRebuild()
{
    if (!rebuildTask_) {
        rebuildTask_ = scheduler_.post([this] { rebuild(); }, platform::Scheduler::Priority::beforeRedraw);
    }
}

// For callers that need rows matching the state right now. With no rebuild pending the rows are
// current and nothing is done.
void SidebarView::rebuildNow()
{
    if (rebuildTask_) rebuild();
}

// A listed folder answers with the links its scan found; the single file's
// folder, never scanned, by its path as given.
std::optional<std::string> SidebarView::placeBelow(const std::string& path, const std::string& folder) const
{
    const auto& listed = parts_.listing.folders.get();
    for (const auto& candidate : listed) {
        // Folders are matched by their exact path text, so another spelling of the same folder
        // falls through to the last line.
        if (candidate->url.native() == folder) return candidate->relativePath(ListedFolder::resolvedAmong(listed, path));
    }
    return FolderResolution(folder).relativePath(path);
}

// One folder with files is enough. The single file's tree counts only in single-file mode, as a
// tree left from before must not bring up the filter.
bool SidebarView::hasFilterableFiles() const
{
    for (const auto& folder : parts_.listing.folders.get()) {
        if (hasFiles(folder->tree.get())) return true;
    }
    return parts_.listing.isSingleFile.get() && hasFiles(parts_.listing.singleFileTree.get());
}

// Folds the filter text and the expanded paths into one number, used only to tell whether either
// changed since the last rebuild. The multiplication comes before the xor and wraps on overflow,
// which is well defined for unsigned values.
std::size_t SidebarView::holdToken() const
{
    std::size_t token = std::hash<std::string>{}(parts_.state.sidebarQuery.get());
    for (const auto& path : parts_.state.expandedPaths.get()) {
        token = token * 1000003u ^ std::hash<std::string>{}(path);
    }
    return token;
}

// Cancelling first matters when rebuildNow calls this: the task waiting would build the same rows
// again. The selection is set even when the rows are equal, and after them, because it is a
// position in the new rows.
void SidebarView::rebuild()
{
    rebuildTask_.cancel();
    header_.update(parts_.listing, parts_.document, parts_.folderServices.workspaceActivity(),
                   parts_.state.sidebarQuery.get(), hasFilterableFiles());
    // Has to read the scroll value before the list learns of its new rows, as a shorter list can
    // move it.
    holdScrollPosition();
    if (model_.update(SidebarContent::rows(parts_))) list_.rowsChanged();
    syncSelection();
}

void SidebarView::holdScrollPosition()
{
    // A rebuild for a new filter or expansion puts the list back where it
    // was; one for a reveal leaves the scrolling to the reveal.
    const std::size_t token = holdToken();
    const std::int64_t revealToken = parts_.state.sidebarRevealToken.get();
    // The first rebuild has no earlier token and holds nothing. Both tokens are stored before the
    // return, so each change is compared with the rebuild just before it.
    const bool due = appliedToken_ && *appliedToken_ != token && appliedRevealToken_ == revealToken;
    appliedToken_ = token;
    appliedRevealToken_ = revealToken;
    if (!due) return;
    const double saved = scroller_.get_vadjustment()->get_value();
    holdTask_ = scheduler_.post(
        [this, saved, revealToken] {
            auto adjustment = scroller_.get_vadjustment();
            // Asked again when the task runs, since a reveal may have started in between and would
            // be undone. Differences up to half a pixel are left alone.
            if (parts_.state.sidebarRevealToken.get() == revealToken &&
                std::abs(adjustment->get_value() - saved) > 0.5) {
                adjustment->set_value(saved);
            }
        },
        platform::Scheduler::Priority::afterRedraw);
}

// Any file row may be chosen, also with no document open (after a failed
// open, say) or from another listed folder than the document's.
void SidebarView::fileChosen(const SidebarRow& row)
{
    // The state may have changed since the row was drawn, so a file no longer listed is not
    // selected. The highlight is set from the state either way.
    if (parts_.state.listsFile(row.path)) {
        parts_.state.selectedFilePath.set(row.path);
    }
    syncSelection();
}

void SidebarView::syncSelection()
{
    const auto& selected = parts_.state.selectedFilePath.get();
    // A selected file may have no row, say when the filter hides it. The list then highlights
    // nothing while the state keeps the path, and the highlight returns with the row.
    list_.setSelected(selected ? model_.positionOfFile(*selected) : std::nullopt);
}

void SidebarView::selectionDidChange(const std::optional<std::string>& path)
{
    if (!path) return;
    auto& s = parts_;
    s.state.selectedFolderPath.set(std::nullopt);
    if (!s.state.listsFile(*path)) return;
    // The selection also changes to follow the document that is already open; without this check
    // that would open it again.
    const auto& document = s.document.get();
    // A document whose file went away is read again, to say so.
    if (document && document->url.string() == *path && s.phase.get().kind != session::SessionPhase::Case::failed) return;
    // A file row of a scanned tree: its name settles it without the disk.
    if (rendering::hasMarkdownExtensionText(*path)) {
        s.opener.openDocument(*path, true, std::nullopt, false, std::string("sidebar"));
    } else {
        // Other files cannot be opened, so the selection goes back to the open document, or to
        // none. Setting it here runs this method again: an empty selection ends at the first
        // check, and the document's path at the check above unless its phase is failed.
        s.state.selectedFilePath.set(document ? std::optional<std::string>(document->url.string()) : std::nullopt);
    }
}

void SidebarView::reveal(int attemptsLeft)
{
    const auto& document = parts_.document.get();
    if (parts_.state.sidebarRevealToken.get() < 1 || !document) return;
    // The position is looked up in the rows, so an expansion still waiting for its rebuild has to
    // be applied first or the file would have no row.
    rebuildNow();
    const auto position = model_.positionOfFile(document->url.string());
    if (!position) return;
    const auto span = list_.span(*position);
    auto adjustment = scroller_.get_vadjustment();
    // The value that puts the row's middle in the middle of the page. A row at 1000 and 35 high,
    // with the margin of 4 and a page of 400, gives 4 + 1000 + 17.5 - 200 = 821.5.
    const double centre =
        span ? list_.get_margin_top() + span->first + span->second / 2.0 - adjustment->get_page_size() / 2 : 0;
    const double end = adjustment->get_upper() - adjustment->get_page_size();
    // Until the list has a width its rows have no place, and until it has
    // been laid out again the scroller may not reach the row yet.
    if (!span || adjustment->get_upper() + 0.5 < list_.get_margin_top() + list_.height()) {
        if (attemptsLeft > 0) {
            revealTask_ = scheduler_.postAfter(std::chrono::milliseconds(16),
                                               [this, attemptsLeft] { reveal(attemptsLeft - 1); });
        }
        // With a place known it goes on and scrolls as far as the range allows now; a retry, if
        // one is left, finishes the way.
        if (!span) return;
    }
    // The inner max is for a list shorter than its page: 300 in a page of 400 makes the end -100,
    // and clamp needs an upper limit no lower than the lower one.
    adjustment->set_value(std::clamp(centre, adjustment->get_lower(), std::max(adjustment->get_lower(), end)));
}

} // namespace tolm::workspace
