/*
 * Lays out a search window once, then keeps it in step with the search object it is given. Typing
 * writes the text to `workspaceQuery`; the observer of that value starts the search and redraws,
 * and changes to the hits or the running flag redraw again. Redrawing picks one of three stack
 * pages and builds the result rows when the hits differ from those last drawn. Closing goes the
 * same way round: the controls call `closeWorkspaceSearch`, and the window hides when
 * `showWorkspaceSearch` turns false.
 */
#include "Workspace/Gtk/WorkspaceSearchPanel.hpp"

#include "Services/Gtk/StyleSheets.hpp"
#include "Session/FolderSearch.hpp"
#include "Workspace/WorkspaceSearchStatus.hpp"

#include <gdkmm/display.h>
#include <gtkmm/eventcontrollerkey.h>
#include <gtkmm/separator.h>
#include <gtkmm/windowhandle.h>
#include <gdk/gdkkeysyms.h>

namespace tolm::workspace {

namespace {

// A result row is a button, and the theme draws button text bold.
constexpr const char* kStyleSheet = R"css(
.workspace-search-result { font-weight: normal; }
.workspace-search-result-name { font-weight: 600; }
)css";

// The label is managed, so the container it is appended to owns it; the reference is good only
// while that container keeps it. `classes` may be empty, as for the excerpt of a result row.
Gtk::Label& makeLabel(const std::string& text, std::initializer_list<const char*> classes)
{
    auto* label = Gtk::make_managed<Gtk::Label>(text);
    label->set_xalign(0);
    for (const char* name : classes) label->add_css_class(name);
    return *label;
}

// For buttons that show only an icon and so have no text a screen reader could speak. The C call
// takes property and value pairs, and the -1 ends that list.
void setAccessibleLabel(Gtk::Widget& widget, const char* text)
{
    gtk_accessible_update_property(GTK_ACCESSIBLE(widget.gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, text, -1);
}

} // namespace

// The observers are connected last, after every stack page has been added, because they call
// `update()`, which picks pages by name. `search` is kept by reference and must outlive the panel.
WorkspaceSearchPanel::WorkspaceSearchPanel(session::FolderSearch& search, Gtk::Window& parent)
    : search_(search)
{
    services::installStyleSheet(Gdk::Display::get_default(), kStyleSheet);
    set_name("workspace-search-panel");
    set_title("Find in Folder");
    set_transient_for(parent);
    set_modal(true);
    // A close request hides the window instead of destroying it, so the same widgets can be
    // presented again by `appear()`.
    set_hide_on_close(true);
    set_resizable(false);
    set_default_size(660, 480);

    auto* content = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL);
    content->set_size_request(660, 480);

    auto* header = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 16);
    header->set_margin_start(22);
    header->set_margin_end(22);
    header->set_margin_top(20);
    header->set_margin_bottom(16);
    auto* titles = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 4);
    titles->set_hexpand(true);
    titles->append(makeLabel("Find in Folder", {"title-2"}));
    titles->append(makeLabel("Search text across Markdown documents in the open folder.", {"dim-label"}));
    auto* closeButton = Gtk::make_managed<Gtk::Button>();
    closeButton->set_name("workspace-search-close");
    closeButton->set_icon_name("window-close-symbolic");
    closeButton->add_css_class("circular");
    closeButton->set_valign(Gtk::Align::START);
    closeButton->set_tooltip_text("Close");
    setAccessibleLabel(*closeButton, "Close folder search");
    closeButton->signal_clicked().connect([this] { search_.closeWorkspaceSearch(); });
    header->append(*titles);
    header->append(*closeButton);
    // The header is the window's title bar: its close button is the panel's
    // one close control (with Escape), and the window moves by it.
    auto* handle = Gtk::make_managed<Gtk::WindowHandle>();
    handle->set_child(*header);
    set_titlebar(*handle);

    auto* queryRow = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 10);
    queryRow->add_css_class("card");
    queryRow->set_size_request(-1, 42);
    queryRow->set_margin_start(22);
    queryRow->set_margin_end(22);
    queryRow->set_margin_bottom(14);
    // A string given to Gtk::Image's constructor is a file name, not an icon name.
    auto* magnifier = Gtk::make_managed<Gtk::Image>();
    magnifier->set_from_icon_name("system-search-symbolic");
    magnifier->set_margin_start(13);
    magnifier->add_css_class("dim-label");
    query_.set_name("workspace-search");
    query_.set_placeholder_text("Search document text");
    query_.set_has_frame(false);
    query_.set_hexpand(true);
    query_.set_valign(Gtk::Align::CENTER);
    // This signal also fires when `update()` puts text into the entry. `applying_` marks that
    // case, so only the user's edits are written to the query.
    query_.signal_changed().connect([this] {
        if (!applying_) search_.workspaceQuery.set(query_.get_text());
    });
    query_.signal_activate().connect([this] { openFirstHit(); });
    clearButton_.set_name("workspace-search-clear");
    clearButton_.set_icon_name("edit-clear-symbolic");
    clearButton_.add_css_class("flat");
    clearButton_.set_margin_end(13);
    clearButton_.set_valign(Gtk::Align::CENTER);
    clearButton_.set_tooltip_text("Clear search");
    setAccessibleLabel(clearButton_, "Clear search");
    clearButton_.signal_clicked().connect([this] { clear(); });
    queryRow->append(*magnifier);
    queryRow->append(query_);
    queryRow->append(clearButton_);
    content->append(*queryRow);
    content->append(*Gtk::make_managed<Gtk::Separator>());

    auto* searching = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 10);
    searching->set_name("workspace-search-searching");
    searching->set_valign(Gtk::Align::CENTER);
    auto* spinner = Gtk::make_managed<Gtk::Spinner>();
    spinner->start();
    searching->append(*spinner);
    auto& searchingText = makeLabel("Searching this folder…", {"dim-label"});
    searchingText.set_xalign(0.5);
    searching->append(searchingText);
    // `update()` selects the pages by the names given here ("searching", "empty", "results"); a
    // name changed in one place must change in the other.
    results_.add(*searching, "searching");

    auto* empty = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 10);
    empty->set_name("workspace-search-empty");
    empty->set_valign(Gtk::Align::CENTER);
    empty->set_margin(24);
    emptyIcon_.set_pixel_size(26);
    emptyIcon_.add_css_class("dim-label");
    emptyIcon_.set_margin_bottom(2);
    emptyTitle_.add_css_class("heading");
    emptyMessage_.add_css_class("dim-label");
    emptyMessage_.set_wrap(true);
    emptyMessage_.set_justify(Gtk::Justification::CENTER);
    emptyMessage_.set_max_width_chars(48);
    empty->append(emptyIcon_);
    empty->append(emptyTitle_);
    empty->append(emptyMessage_);
    results_.add(*empty, "empty");

    hitScroller_.set_name("workspace-search-results");
    hitScroller_.set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
    hitList_.set_margin_start(14);
    hitList_.set_margin_end(14);
    hitScroller_.set_child(hitList_);
    results_.add(hitScroller_, "results");
    // The stack takes all spare height, which keeps the status bar at the bottom edge whichever
    // page is showing.
    results_.set_vexpand(true);
    content->append(results_);
    content->append(*Gtk::make_managed<Gtk::Separator>());

    auto* statusBar = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL);
    statusBar->set_margin_start(22);
    statusBar->set_margin_end(22);
    statusBar->set_margin_top(14);
    statusBar->set_margin_bottom(14);
    status_.set_name("workspace-search-status");
    status_.add_css_class("dim-label");
    status_.set_hexpand(true);
    status_.set_xalign(0);
    statusBar->append(status_);
    content->append(*statusBar);
    set_child(*content);

    auto keys = Gtk::EventControllerKey::create();
    // In the capture phase the window sees Escape before the focused entry or button can use it.
    // Returning true ends the key's handling; other keys return false and travel on.
    keys->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    keys->signal_key_pressed().connect(
        [this](guint key, guint, Gdk::ModifierType) {
            if (key != GDK_KEY_Escape) return false;
            search_.closeWorkspaceSearch();
            return true;
        },
        false);
    add_controller(keys);
    // The trailing `false` connects this handler ahead of GTK's own. With hide-on-close set, that
    // one hides the window and reports the request as handled, so a handler placed after it would
    // not run and the search would still count as shown. Returning false here lets GTK go on to
    // hide the window.
    signal_close_request().connect(
        [this] {
            search_.closeWorkspaceSearch();
            return false;
        },
        false);

    connections_.push_back(search.showWorkspaceSearch.signalChanged().connect([this](bool shown) {
        if (shown) {
            appear();
        } else {
            set_visible(false);
        }
    }));
    // A query changed while the panel is hidden starts no search and leaves the entry alone;
    // `appear()` catches up on both when the panel is next shown.
    connections_.push_back(search.workspaceQuery.signalChanged().connect([this](const std::string& text) {
        if (!get_visible()) return;
        search_.searchWorkspace(text);
        update();
    }));
    connections_.push_back(search.workspaceHits.signalChanged().connect([this](const auto&) { update(); }));
    connections_.push_back(search.workspaceSearching.signalChanged().connect([this](bool) { update(); }));
    // The first call gives the stack its starting page. A flag that is already true sends no
    // change signal, so the panel has to be shown from here in that case.
    update();
    if (search.showWorkspaceSearch.get()) appear();
}

// Members are destroyed in reverse order of declaration, so `connections_`, declared last, goes
// before the widgets and the flag its observers use.
WorkspaceSearchPanel::~WorkspaceSearchPanel() = default;

void WorkspaceSearchPanel::appear()
{
    present();
    query_.grab_focus();
    // Each appearance searches again, so the hits reflect the files as they are now.
    search_.searchWorkspace(search_.workspaceQuery.get());
    // Needed even when the new search leaves the observed values as they were, since the query may
    // have changed while the panel was hidden.
    update();
}

// Reads everything afresh from the search and takes nothing from the signal that led here, so it
// can be called at any time and more than once for one change.
void WorkspaceSearchPanel::update()
{
    const std::string& query = search_.workspaceQuery.get();
    // While the user types, the query already equals the entry's text, so the entry is left alone
    // and the caret stays put; a query set from elsewhere differs and is copied in. `raw()`
    // compares bytes, where comparing the `ustring` itself would follow the locale's collation.
    if (query_.get_text().raw() != query) {
        applying_ = true;
        query_.set_text(query);
        applying_ = false;
    }
    clearButton_.set_visible(!query.empty());
    const auto& hits = search_.workspaceHits.get();
    const auto status = WorkspaceSearchStatus::of(query, hits.size(), search_.workspaceSearching.get());
    status_.set_text(status.statusText);
    using Case = WorkspaceSearchStatus::Case;
    // The searching and results cases return with their own page. The other three only fill in the
    // icon, title and message of the shared "empty" page, which is shown after the switch.
    switch (status.kind) {
    case Case::searching:
        results_.set_visible_child("searching");
        return;
    case Case::results:
        showHits();
        results_.set_visible_child("results");
        return;
    case Case::emptyQuery:
        emptyIcon_.set_from_icon_name("system-search-symbolic");
        emptyTitle_.set_text("Search this folder");
        emptyMessage_.set_text("Results include matching text from your Markdown files.");
        break;
    // The limit named in this text is applied by `WorkspaceSearchStatus::of`, so the wording has
    // to agree with it.
    case Case::keepTyping:
        emptyIcon_.set_from_icon_name("edit-find-symbolic");
        emptyTitle_.set_text("Keep typing");
        emptyMessage_.set_text("Enter at least two characters to search.");
        break;
    case Case::noMatches:
        emptyIcon_.set_from_icon_name("edit-find-symbolic");
        emptyTitle_.set_text("No matches found");
        emptyMessage_.set_text("Try another word or phrase in this folder.");
        break;
    }
    results_.set_visible_child("empty");
}

void WorkspaceSearchPanel::showHits()
{
    const auto& hits = search_.workspaceHits.get();
    // `update()` runs for many changes that leave the hits alone; returning here keeps the
    // existing rows, and with them the keyboard focus and scroll position. `shownHits_` must
    // therefore always describe what `hitList_` holds.
    if (hits == shownHits_) return;
    shownHits_ = hits;
    while (auto* child = hitList_.get_first_child()) hitList_.remove(*child);
    for (const auto& hit : hits) {
        hitList_.append(makeResultRow(hit));
        // A line follows each row but the last: hits a, b, c give a, line, b, line, c. The last
        // row is recognized by its id, so ids must differ within one list.
        if (hit.id() != hits.back().id()) {
            auto* separator = Gtk::make_managed<Gtk::Separator>();
            separator->set_margin_start(42);
            hitList_.append(*separator);
        }
    }
}

// Builds a managed button that the caller must append to a container. The file name expands and so
// pushes the line number to the far end; the path and the excerpt follow below.
Gtk::Button& WorkspaceSearchPanel::makeResultRow(const session::WorkspaceHit& hit)
{
    auto* button = Gtk::make_managed<Gtk::Button>();
    button->set_name("workspace-search-result-" + hit.id());
    button->add_css_class("flat");
    button->add_css_class("workspace-search-result");
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 12);
    row->set_margin_start(8);
    row->set_margin_end(8);
    row->set_margin_top(11);
    row->set_margin_bottom(11);
    auto* icon = Gtk::make_managed<Gtk::Image>();
    icon->set_from_icon_name("text-x-generic-symbolic");
    icon->set_size_request(30, 30);
    icon->set_valign(Gtk::Align::START);
    icon->add_css_class("dim-label");
    auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 4);
    texts->set_hexpand(true);
    auto* firstLine = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 8);
    auto& name = makeLabel(hit.name, {"workspace-search-result-name"});
    name.set_hexpand(true);
    name.set_ellipsize(Pango::EllipsizeMode::END);
    firstLine->append(name);
    firstLine->append(makeLabel("Line " + std::to_string(hit.line), {"caption", "numeric", "dim-label"}));
    texts->append(*firstLine);
    auto& path = makeLabel(hit.relativePath, {"caption", "dim-label"});
    // Cutting in the middle keeps both the top folder and the file name readable in a long path.
    path.set_ellipsize(Pango::EllipsizeMode::MIDDLE);
    texts->append(path);
    auto& excerpt = makeLabel(hit.excerpt, {});
    excerpt.set_wrap(true);
    // The limit of two lines takes effect only together with wrapping and ellipsizing, so these
    // three calls belong together.
    excerpt.set_lines(2);
    excerpt.set_ellipsize(Pango::EllipsizeMode::END);
    texts->append(excerpt);
    row->append(*icon);
    row->append(*texts);
    button->set_child(*row);
    // The hit is captured by value, because the parameter refers into the search's list, which can
    // be replaced while the row still exists.
    button->signal_clicked().connect([this, hit] { search_.openWorkspaceHit(hit); });
    return *button;
}

void WorkspaceSearchPanel::openFirstHit()
{
    // While a search runs the hits on screen belong to the previous query.
    const auto& hits = search_.workspaceHits.get();
    if (search_.workspaceSearching.get() || hits.empty()) return;
    // Copied out of the list, so the hit stays valid should `workspaceHits` change while it is
    // being opened.
    const session::WorkspaceHit first = hits.front();
    search_.openWorkspaceHit(first);
}

void WorkspaceSearchPanel::clear()
{
    // The query's observer searches again, which also stops a running search.
    search_.workspaceQuery.set("");
    update();
    // `update()` has just hidden the clear button, which may have held the focus, so the entry
    // takes it and typing can go on.
    query_.grab_focus();
}

} // namespace tolm::workspace
