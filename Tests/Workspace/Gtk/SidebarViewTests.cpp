/*
 * Drives the sidebar in a real window: tests change the session's state or send clicks and keys,
 * then look at the rows, the focus and the session. File loads, folder scans and time limits run
 * on a scheduler the tests advance by hand, while GTK's layout and focus need the main loop to
 * turn. A test therefore usually prepares its files, calls show, acts, and looks rows up through
 * row, which first brings the list up to date. Widgets are found by names built from the folder
 * and file they stand for.
 */
#include "Session/RecentItems.hpp"
#include "Session/SidebarState.hpp"
#include "Workspace/Gtk/SidebarView.hpp"

#include "../../Session/FolderFixture.hpp"
#include "Platform/GObjectPtr.hpp"
#include "Session/FolderRefresh.hpp"
#include "Support/ControllerEvents.hpp"
#include "Support/FrameWait.hpp"
#include "Support/GtkEnvironment.hpp"
#include "Support/WidgetLookup.hpp"

#include <gdk/gdkkeysyms.h>
#include <gtkmm/adjustment.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/window.h>

#include <gtest/gtest.h>

#include <cmath>

namespace tolm::workspace {
namespace {

using namespace std::chrono_literals;
using test::findByName;
using test::spinUntil;

// Adds a window holding the sidebar to the folder fixture. The view pointer is set by show and
// belongs to the window, so the helpers that use it may be called only after show.
class SidebarViewTest : public session::FolderFixture {
protected:
    void TearDown() override
    {
        // The window takes the managed view down with it. That has to happen before the base class
        // ends the session the view was built on.
        if (window) window->destroy();
        window.reset();
        FolderFixture::TearDown();
    }

    SidebarView& show()
    {
        window = std::make_unique<Gtk::Window>();
        window->set_default_size(320, 600);
        view = Gtk::make_managed<SidebarView>(SidebarParts::of(session()), toggles);
        window->set_child(*view);
        window->present();
        EXPECT_TRUE(spinUntil([&] { return view->get_mapped(); }));
        settle();
        return *view;
    }

    static void drain()
    {
        // FALSE keeps an iteration from blocking, so the loop ends as soon as nothing is ready
        // instead of waiting for an event that may not come.
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
    }

    // The list binds row widgets only in a frame's layout.
    void settle()
    {
        // The order matters: the rebuild changes the rows, draining delivers what that queued, the
        // frame gives the rows their widgets, and the last drain handles what the layout caused.
        view->rebuildNow();
        drain();
        EXPECT_TRUE(test::waitForFrame(GTK_WIDGET(view->gobj())));
        drain();
    }

    // Settles first, so a change made just before the call is already visible. The list reuses its
    // widgets, so a pointer from an earlier call may stand for another row, or for none, after the
    // next change; look the row up again instead of keeping it.
    SidebarRowWidget* row(const std::string& name)
    {
        settle();
        return findByName<SidebarRowWidget>(*view, name);
    }

    SidebarRowWidget* rowTitled(const std::string& title)
    {
        settle();
        for (auto* widget : test::descendants(*view)) {
            auto* shown = dynamic_cast<SidebarRowWidget*>(widget);
            // Widgets the list keeps for reuse may still be among the descendants, so those not
            // shown are passed over.
            if (shown != nullptr && shown->get_child_visible() && shown->row().title == title) return shown;
        }
        return nullptr;
    }

    void clickFolder(const std::string& name)
    {
        auto* folderRow = row(name);
        // A failed ASSERT here leaves this helper only; the calling test goes on.
        ASSERT_NE(folderRow, nullptr) << name;
        test::clickWith(*folderRow, GDK_BUTTON_PRIMARY);
    }

    // Clicks a file row and lets the load it starts finish.
    void chooseFile(const std::string& name)
    {
        auto* fileRow = row(name);
        ASSERT_NE(fileRow, nullptr) << name;
        // The click just queues the load. Without running the background jobs the document would
        // not have changed when the test looks.
        test::clickWith(*fileRow, GDK_BUTTON_PRIMARY);
        scheduler.runAllBackgroundJobs();
    }

    std::filesystem::path notesFolder()
    {
        // Gives w two rows at the top level, the folder notes and then top.md, with x.md and
        // sub/y.md hidden below the collapsed folder. Tests that move the focus rely on exactly
        // these two rows.
        write("w/notes/x.md", "# X\n");
        write("w/notes/sub/y.md", "# Y\n");
        write("w/top.md", "# Top\n");
        const auto root = files.path() / "w";
        openFolderAndScan(root);
        // The scan opens a first document and expands its folders.
        session().sidebarState().expandedPaths.set({});
        return root;
    }

    FileTreeToggles toggles;
    std::unique_ptr<Gtk::Window> window;
    SidebarView* view = nullptr;
};

TEST_F(SidebarViewTest, RowsAreNamedAfterTheirContainingFolderAndShowOnlyExpandedLevels)
{
    const auto root = notesFolder();
    show();
    // A name joins the kind of row, the containing folder and the entry's own name, so x.md in
    // notes is sidebar.file.notes.x.md. Expanding notes reveals its direct content; sub appears
    // but stays closed, and y.md has no row.
    EXPECT_NE(row("sidebar.folder.w.notes"), nullptr);
    EXPECT_NE(row("sidebar.file.w.top.md"), nullptr);
    EXPECT_EQ(row("sidebar.file.notes.x.md"), nullptr);
    session().sidebarState().expandedPaths.set({(root / "notes").string()});
    EXPECT_NE(row("sidebar.file.notes.x.md"), nullptr);
    EXPECT_NE(row("sidebar.folder.notes.sub"), nullptr);
    EXPECT_EQ(row("sidebar.file.sub.y.md"), nullptr);
}

TEST_F(SidebarViewTest, TwoClicksWithinTheGuardToggleOnce)
{
    const auto notes = (notesFolder() / "notes").string();
    show();
    // The manual clock stands still between these two clicks, so the second falls within the guard
    // and the folder stays open. After 50 ms the third click closes it.
    clickFolder("sidebar.folder.w.notes");
    clickFolder("sidebar.folder.w.notes");
    EXPECT_TRUE(session().sidebarState().expandedPaths.get().contains(notes));
    scheduler.advance(50ms);
    clickFolder("sidebar.folder.w.notes");
    EXPECT_FALSE(session().sidebarState().expandedPaths.get().contains(notes));
}

TEST_F(SidebarViewTest, AKeyboardCollapseRightAfterTheSidebarIsShownIsIgnored)
{
    const auto notes = (notesFolder() / "notes").string();
    session().sidebarState().expandedPaths.set({notes});
    show();
    // Hiding and showing the sidebar again starts the period in which keyboard collapses are
    // ignored. The key press is still reported as handled, but the folder stays expanded until 350
    // ms have passed.
    session().sidebarState().showSidebar.set(false);
    session().sidebarState().showSidebar.set(true);
    ASSERT_NE(row("sidebar.folder.w.notes"), nullptr);
    EXPECT_TRUE(test::pressKey(*row("sidebar.folder.w.notes"), GDK_KEY_Left));
    EXPECT_TRUE(session().sidebarState().expandedPaths.get().contains(notes));
    scheduler.advance(350ms);
    test::pressKey(*row("sidebar.folder.w.notes"), GDK_KEY_Left);
    EXPECT_FALSE(session().sidebarState().expandedPaths.get().contains(notes));
}

TEST_F(SidebarViewTest, ChoosingAFileRowOpensItAndTheSelectionFollowsTheSession)
{
    const auto root = notesFolder();
    show();
    chooseFile("sidebar.file.w.top.md");
    ASSERT_TRUE(session().document.get());
    EXPECT_EQ(session().document.get()->url, root / "top.md");
    // This path lies beside the opened folder, so no row matches it and the list must drop its
    // selection rather than keep the old one.
    session().sidebarState().selectedFilePath.set((files.path() / "outside.md").string());
    EXPECT_EQ(view->list().selected(), std::nullopt);
}

// A row whose file went away shows the error for it; its folder is read
// again, and the other rows still open with no document shown.
TEST_F(SidebarViewTest, AClickOnAVanishedFileShowsItsErrorAndItsRowGoes)
{
    // Written before the folder is scanned, so that it gets a row, and removed only after the
    // sidebar is shown. The row is then out of date when it is clicked.
    const auto gone = write("w/gone.md", "# Gone\n");
    const auto root = notesFolder();
    openAndFinish(root / "notes" / "x.md");
    show();
    std::filesystem::remove(gone);
    chooseFile("sidebar.file.w.gone.md");
    ASSERT_TRUE(session().phase.get().isFailed());
    EXPECT_EQ(session().phase.get().error->title, "File not found");
    EXPECT_EQ(session().phase.get().error->message, "gone.md is no longer there.");

    // The failed load asks for a new scan after a delay. The clock has to pass that delay first,
    // as the background job that reads the folder is not queued before then.
    scheduler.advance(session::FolderRefresh::kSettleDelay);
    scheduler.runAllBackgroundJobs();
    EXPECT_EQ(row("sidebar.file.w.gone.md"), nullptr);
    chooseFile("sidebar.file.w.top.md");
    ASSERT_TRUE(session().document.get());
    EXPECT_EQ(session().document.get()->url, root / "top.md");
    EXPECT_EQ(session().phase.get(), session::SessionPhase::ready());
}

TEST_F(SidebarViewTest, UpAndDownMoveTheFocusAlongTheRows)
{
    notesFolder();
    show();
    auto* notes = row("sidebar.folder.w.notes");
    ASSERT_NE(notes, nullptr);
    notes->grab_focus();
    ASSERT_TRUE(notes->has_focus());
    // Nothing lies above the first row, so the key is not handled, and the same holds for Down on
    // the last row: the focus does not wrap around. Successful moves are awaited, because the
    // focus may arrive only after the main loop has turned.
    EXPECT_FALSE(test::pressKey(view->list(), GDK_KEY_Up));
    EXPECT_TRUE(test::pressKey(view->list(), GDK_KEY_Down));
    EXPECT_TRUE(spinUntil([&] { return row("sidebar.file.w.top.md")->has_focus(); }));
    EXPECT_FALSE(test::pressKey(view->list(), GDK_KEY_Down));
    EXPECT_TRUE(test::pressKey(view->list(), GDK_KEY_Up));
    EXPECT_TRUE(spinUntil([&] { return row("sidebar.folder.w.notes")->has_focus(); }));
}

TEST_F(SidebarViewTest, AClickedRowTakesTheFocusAndTheArrowsGoOnFromIt)
{
    notesFolder();
    show();
    // Clears the focus so that the check after the click cannot pass on a focus the window had set
    // by itself.
    window->unset_focus();
    chooseFile("sidebar.file.w.top.md");
    EXPECT_TRUE(row("sidebar.file.w.top.md")->has_focus());
    EXPECT_TRUE(test::pressKey(view->list(), GDK_KEY_Up));
    EXPECT_TRUE(spinUntil([&] { return row("sidebar.folder.w.notes")->has_focus(); }));
}

TEST_F(SidebarViewTest, TabEntersTheListAtItsSelectedRowAndLeavesItAtTheNext)
{
    notesFolder();
    show();
    window->unset_focus();
    view->list().child_focus(Gtk::DirectionType::TAB_FORWARD);
    // The document opened by the scan lies inside the collapsed notes folder and has no row, so
    // Tab enters at the first one. The next Tab finds no further stop in the list and returns
    // false, which lets the focus move on past it.
    EXPECT_TRUE(row("sidebar.folder.w.notes")->has_focus());
    EXPECT_FALSE(view->list().child_focus(Gtk::DirectionType::TAB_FORWARD));

    session().sidebarState().selectedFilePath.set((files.path() / "w" / "top.md").string());
    window->unset_focus();
    view->list().child_focus(Gtk::DirectionType::TAB_FORWARD);
    EXPECT_TRUE(row("sidebar.file.w.top.md")->has_focus());
}

TEST_F(SidebarViewTest, TheFilterShowsResultsOrSaysNothingMatches)
{
    notesFolder();
    show();
    // A query of blanks filters nothing, so the normal tree stays.
    session().sidebarState().sidebarQuery.set("  ");
    EXPECT_NE(row("sidebar.folder.w.notes"), nullptr);
    // Matching ignores case and reaches into collapsed folders. A result stands without its parent
    // rows, so the subtitle gives its folder relative to the root.
    session().sidebarState().sidebarQuery.set("Y.MD");
    EXPECT_EQ(row("sidebar.folder.w.notes"), nullptr);
    auto* result = row("sidebar.file.sub.y.md");
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->row().subtitle, "notes/sub");
    session().sidebarState().sidebarQuery.set("zzz");
    EXPECT_NE(row("sidebar-filter-no-results"), nullptr);
    // The widget that showed the result shows nothing now, by name neither.
    EXPECT_EQ(row("sidebar.file.sub.y.md"), nullptr);
    EXPECT_EQ(view->filterField().get_text(), "zzz");
}

TEST_F(SidebarViewTest, ReturnInTheFilterOpensItsFirstResult)
{
    const auto root = notesFolder();
    show();
    auto& field = view->filterField();
    field.requestFocus();
    // The focus lands on a widget inside the field, not on the field itself, hence the test for an
    // ancestor.
    ASSERT_TRUE(spinUntil([&] { return window->get_focus() != nullptr && window->get_focus()->is_ancestor(field); }));
    const auto activate = [&] {
        // Emits the signal that Return would cause, then runs the load it may have queued.
        g_signal_emit_by_name(field.gobj(), "activate");
        scheduler.runAllBackgroundJobs();
    };

    ASSERT_TRUE(session().document.get());
    const auto first = session().document.get()->url;
    // The scan must have opened another document, or the check after the TOP query would prove
    // nothing.
    ASSERT_NE(first, root / "top.md");
    field.set_text(" ");
    activate();
    EXPECT_EQ(session().document.get()->url, first) << "no query, nothing opened";

    field.set_text("TOP");
    activate();
    EXPECT_EQ(session().document.get()->url, root / "top.md");

    field.set_text("zzz");
    activate();
    EXPECT_EQ(session().document.get()->url, root / "top.md") << "no result, nothing opened";
}

TEST_F(SidebarViewTest, TheBodyTellsWhatTheWindowHolds)
{
    show();
    // With no folder open the body is a single row of text, found by its title. The filter is
    // hidden here and for an empty folder, where there is nothing to search.
    EXPECT_NE(rowTitled("Open a file or folder to begin."), nullptr);
    EXPECT_FALSE(view->filterField().get_visible());
    files.makeFolder("empty");
    openFolderAndScan(files.path() / "empty");
    EXPECT_NE(row("empty-folder"), nullptr);
    EXPECT_FALSE(view->filterField().get_visible());
    EXPECT_NE(test::findLabel(*view, "empty"), nullptr);
}

TEST_F(SidebarViewTest, TheFilterTakesFocusOnlyWhenAsked)
{
    notesFolder();
    show();
    // Counts the field itself and the widgets inside it, since either may hold the focus.
    auto focusInFilter = [&] {
        auto* focus = window->get_focus();
        return focus != nullptr && (focus == &view->filterField() || focus->is_ancestor(view->filterField()));
    };
    EXPECT_FALSE(focusInFilter());
    // Tabbing through the window must pass the field by; a request through the session is what
    // brings the focus in.
    for (int step = 0; step < 12; ++step) {
        window->child_focus(Gtk::DirectionType::TAB_FORWARD);
        EXPECT_FALSE(focusInFilter());
    }
    session().sidebarState().focusSidebarFilter.set(true);
    // The flag works as a one-time request: it is back to false as soon as it has been set, so the
    // same request can be made again.
    EXPECT_FALSE(session().sidebarState().focusSidebarFilter.get());
    EXPECT_TRUE(spinUntil(focusInFilter));
}

TEST_F(SidebarViewTest, AFocusRequestWithoutAFieldShownDoesNotLinger)
{
    show();
    // No field is visible yet, so the request is used up without effect. When a folder later
    // brings the field into view, it must not take the focus on account of that old request.
    session().sidebarState().focusSidebarFilter.set(true);
    EXPECT_FALSE(session().sidebarState().focusSidebarFilter.get());
    notesFolder();
    settle();
    EXPECT_TRUE(view->filterField().get_visible());
    EXPECT_FALSE(view->filterField().allowsFocus());
}

TEST_F(SidebarViewTest, ARevealCentresTheDocumentAndARebuildKeepsTheScrollPosition)
{
    for (int index = 0; index < 150; ++index) {
        // Counting from 1000 gives the names one width, f1000 to f1149, so the tree order is the
        // order of the numbers and f1140 stands near the end.
        write("w/f" + std::to_string(1000 + index) + ".md", "# F\n");
    }
    const auto root = files.path() / "w";
    openFolderAndScan(root);
    show();
    auto adjustment = findByName<Gtk::ScrolledWindow>(*view, "sidebar-scroller")->get_vadjustment();
    // The list must have been laid out and be longer than two pages, or there would be too little
    // room to scroll for the position to tell anything.
    ASSERT_TRUE(spinUntil([&] { return adjustment->get_upper() > 2 * adjustment->get_page_size(); }));

    openAndFinish(root / "f1140.md");
    // Changing the token asks for a reveal; opening the document alone is not what this test
    // relies on.
    session::WorkspaceSession::bump(session().sidebarState().sidebarRevealToken);
    // The list makes the row's widget once the reveal has scrolled to it.
    SidebarRowWidget* target = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (target = row("sidebar.file.w.f1140.md")) != nullptr; }));
    auto& scroller = *findByName<Gtk::ScrolledWindow>(*view, "sidebar-scroller");
    ASSERT_TRUE(spinUntil([&] {
        // Where the row sits in the visible part of the list.
        const auto bounds = test::boundsIn(*target, scroller);
        // In a visible part 500 high the middle is at 250, so a row 30 high passes with its own
        // middle between 220 and 280. A height of 0 means the row has no layout yet and keeps the
        // wait going.
        const double centre = bounds.origin.y + bounds.size.height / 2;
        return bounds.size.height > 0 && std::abs(centre - adjustment->get_page_size() / 2) < bounds.size.height;
    }));

    // Moves well away from the revealed row, so a rebuild that scrolled back to the document or to
    // the top would be noticed.
    adjustment->set_value(300);
    session().sidebarState().sidebarQuery.set(" ");  // a new filter text rebuilds the same rows
    settle();
    EXPECT_TRUE(spinUntil([&] { return std::abs(adjustment->get_value() - 300) < 1; }));
}

// Flattens the menu in display order by descending into its sections, which are items that carry a
// link in place of a label.
std::vector<std::string> menuLabels(GMenuModel* model)
{
    std::vector<std::string> labels;
    for (int i = 0; i < g_menu_model_get_n_items(model); ++i) {
        // The call returns a new reference, which the pointer releases, or null for an item that
        // is no section.
        if (const platform::GObjectPtr<GMenuModel> section(g_menu_model_get_item_link(model, i, G_MENU_LINK_SECTION));
            section) {
            for (const auto& label : menuLabels(section.get())) labels.push_back(label);
            continue;
        }
        char* label = nullptr;
        // The "s" format hands over a copy of the label that has to be freed. The pointer stays
        // null when the item has no label, which gives an empty string.
        g_menu_model_get_item_attribute(model, i, G_MENU_ATTRIBUTE_LABEL, "s", &label);
        labels.push_back(label != nullptr ? label : "");
        g_free(label);
    }
    return labels;
}

TEST_F(SidebarViewTest, RowsOfferTheirContextMenus)
{
    const auto root = notesFolder();
    const auto gone = (files.path() / "gone.md").string();
    // The file is never created, which makes it a recent item whose target is missing.
    recents->setItems({services::RecentItem{"gone.md", gone, false, {}, {}}});
    show();
    // Reads the view's context menu right after the click, since another click gives it other
    // entries.
    auto rightClick = [&](Gtk::Widget& widget) {
        test::clickWith(widget, GDK_BUTTON_SECONDARY);
        return menuLabels(view->contextMenu().get_menu_model()->gobj());
    };
    using Labels = std::vector<std::string>;
    EXPECT_EQ(rightClick(*row("sidebar.file.w.top.md")), (Labels{"Open", "Show in Files", "Copy Path"}));
    EXPECT_EQ(rightClick(*row("sidebar.folder.w.notes")), (Labels{"Show in Files", "Copy Path"}));
    // The click goes to the widget around the title, whose menu acts on the opened folder and so
    // also offers to remove it.
    EXPECT_EQ(rightClick(*findByName(*view, "sidebar-title")->get_parent()),
              (Labels{"Show in Files", "Copy Path", "Remove from Sidebar"}));
    // Activates the action by name with the path as its argument, so the clipboard can be checked
    // without opening a menu.
    view->activate_action("sidebar.copy-path", Glib::Variant<Glib::ustring>::create((root / "top.md").string()));
    EXPECT_EQ(clipboard.text, (root / "top.md").string());

    // A recent item shows only where no folder is listed.
    folderList().removeFolder(root);
    scheduler.runAllBackgroundJobs();
    // The item's state is set by hand to missing, and the row answers with its own subtitle and
    // with Locate in the menu.
    session().recentItems().recentStates.set({{gone, rendering::RecentFileAccess::missing(gone, true)}});
    // The middle part is the name of the temporary folder that contains the file; it differs
    // between runs and has to be taken from the path.
    auto* recent = row("sidebar.recent." + files.path().filename().string() + ".gone.md");
    ASSERT_NE(recent, nullptr);
    EXPECT_EQ(recent->row().subtitle, "Moved or deleted");
    EXPECT_EQ(rightClick(*recent), (Labels{"Locate", "Remove from Recents"}));
    view->activate_action("sidebar.remove-recent", Glib::Variant<Glib::ustring>::create(gone));
    EXPECT_TRUE(recents->items().get().empty());
}

} // namespace
} // namespace tolm::workspace
