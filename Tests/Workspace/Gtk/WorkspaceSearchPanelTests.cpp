/*
 * Drives the workspace search panel as a user would, against a real folder of two Markdown files,
 * and checks its texts, fonts, icons and closing. The fixture opens the panel by setting
 * showWorkspaceSearch, so each test starts with it mapped and the query empty. A test then types,
 * calls finishSearch to let the search run, and reads the status label or the result widgets. The
 * scheduler controls when a search proceeds, so the state between typing and results can be
 * checked; spinUntil waits for what GTK does later.
 */
#include "Session/FolderSearch.hpp"
#include "Workspace/Gtk/WorkspaceSearchPanel.hpp"

#include "../../Session/FolderFixture.hpp"
#include "Support/ControllerEvents.hpp"
#include "Support/GtkEnvironment.hpp"
#include "Support/WidgetLookup.hpp"

#include <gdk/gdkkeysyms.h>
#include <gtkmm/image.h>

#include <gtest/gtest.h>

namespace tolm::workspace {
namespace {

using namespace std::chrono_literals;
using test::findByName;
using test::spinUntil;

class WorkspaceSearchPanelTest : public session::FolderFixture {
protected:
    // The folder is written and scanned before the panel exists, so a query can find its files at
    // once. The wait for mapping matters because shows() only accepts labels that are drawable.
    void SetUp() override
    {
        FolderFixture::SetUp();
        write("w/a.md", "# A\nunique phrase\n");
        write("w/b.md", "# B\nnothing here\n");
        openFolderAndScan(files.path() / "w");
        parent = std::make_unique<Gtk::Window>();
        parent->present();
        panel = std::make_unique<WorkspaceSearchPanel>(session().folderSearch(), *parent);
        session().folderSearch().showWorkspaceSearch.set(true);
        EXPECT_TRUE(spinUntil([&] { return panel->get_mapped(); }));
    }

    // The panel was given the parent window and the session's folder search, so it goes first and
    // the fixture that owns the session goes last.
    void TearDown() override
    {
        panel.reset();
        parent.reset();
        FolderFixture::TearDown();
    }

    void type(const std::string& text) { panel->queryField().set_text(text); }
    // The time step comes before the background jobs, so that a search started by the delay is
    // among the jobs run.
    void finishSearch()
    {
        scheduler.advance(250ms);
        scheduler.runAllBackgroundJobs();
    }
    std::string status() { return findByName<Gtk::Label>(*panel, "workspace-search-status")->get_text(); }
    // Finding the label is not enough: one on a hidden page of the panel must not count as shown.
    bool shows(const std::string& text)
    {
        auto* label = test::findLabel(*panel, text);
        return label != nullptr && label->is_drawable();
    }
    void pressReturn() { g_signal_emit_by_name(panel->queryField().gobj(), "activate"); }
    void pressEscape() { test::pressKey(*panel, GDK_KEY_Escape); }

    std::unique_ptr<Gtk::Window> parent;
    std::unique_ptr<WorkspaceSearchPanel> panel;
};

TEST_F(WorkspaceSearchPanelTest, ShowsEachResultCaseWithItsTexts)
{
    EXPECT_TRUE(spinUntil([&] { return panel->queryField().has_focus() || panel->get_focus() != nullptr; }));
    EXPECT_TRUE(shows("Search this folder"));
    EXPECT_EQ(status(), "Search within the open folder");

    // One character is too short to search, so the status stays at the idle line and no
    // finishSearch is needed.
    type("u");
    EXPECT_TRUE(shows("Keep typing"));
    EXPECT_EQ(status(), "Search within the open folder");

    type("zzz");
    EXPECT_TRUE(shows("Searching this folder…"));
    EXPECT_EQ(status(), "Searching…");
    finishSearch();
    EXPECT_TRUE(shows("No matches found"));
    EXPECT_EQ(status(), "No results");

    type("unique");
    finishSearch();
    EXPECT_EQ(status(), "1 results");
    // The name joins file, line number and line text: "unique phrase" is the second line of a.md,
    // after its heading.
    auto* row = findByName<Gtk::Button>(*panel, "workspace-search-result-a.md:2:unique phrase");
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->is_drawable() || spinUntil([&] { return row->is_drawable(); }));
}

// A result row is a button, whose theme draws every label bold.
TEST_F(WorkspaceSearchPanelTest, OnlyAResultsNameIsDrawnSemibold)
{
    type("unique");
    finishSearch();
    ASSERT_EQ(status(), "1 results");
    const std::pair<const char*, int> weights[] = {
        {"a.md", PANGO_WEIGHT_SEMIBOLD}, {"Line 2", PANGO_WEIGHT_NORMAL}, {"unique phrase", PANGO_WEIGHT_NORMAL}};
    for (const auto& [text, weight] : weights) {
        auto* label = test::findLabel(*panel, text);
        ASSERT_NE(label, nullptr) << text;
        // The weight is polled because the drawn style may settle only after the row appears.
        EXPECT_TRUE(spinUntil([&] { return test::drawnWeight(*label) == weight; }))
            << text << ": " << test::drawnWeight(*label);
    }
}

// An image made from a string looks for a file of that name and shows the
// "missing image" icon instead.
TEST_F(WorkspaceSearchPanelTest, EveryIconComesFromTheIconTheme)
{
    type("unique");
    finishSearch();
    ASSERT_EQ(status(), "1 results");
    int icons = 0;
    for (auto* widget : test::descendants(*panel)) {
        auto* image = dynamic_cast<Gtk::Image*>(widget);
        // An image with nothing set draws no icon and would fail the storage check below, so it is
        // not counted.
        if (image == nullptr || image->get_storage_type() == Gtk::Image::Type::EMPTY) {
            continue;
        }
        ++icons;
        EXPECT_EQ(image->get_storage_type(), Gtk::Image::Type::ICON_NAME);
        EXPECT_NE(image->get_icon_name(), "image-missing");
    }
    EXPECT_GE(icons, 2);  // the search field's magnifier and the result's document
}

// "unique" is only in a.md and "nothing" only in b.md, so the name of the opened file tells which
// query's hit Return used.
TEST_F(WorkspaceSearchPanelTest, ReturnOpensTheFirstHitButNotWhileASearchRuns)
{
    type("unique");
    finishSearch();
    type("nothing");  // searching again: the hit on screen is of the old query
    pressReturn();
    EXPECT_TRUE(session().folderSearch().showWorkspaceSearch.get());
    finishSearch();
    ASSERT_EQ(status(), "1 results");
    pressReturn();
    // The document is opened through background jobs, so they must run before it is checked.
    scheduler.runAllBackgroundJobs();
    EXPECT_FALSE(session().folderSearch().showWorkspaceSearch.get());
    ASSERT_TRUE(session().document.get());
    EXPECT_EQ(session().document.get()->url.filename(), "b.md");
    EXPECT_TRUE(spinUntil([&] { return !panel->get_visible(); }));
}

TEST_F(WorkspaceSearchPanelTest, EscapeClosesAndReopeningKeepsTheQuery)
{
    type("unique");
    finishSearch();
    pressEscape();
    EXPECT_FALSE(session().folderSearch().showWorkspaceSearch.get());
    EXPECT_FALSE(panel->get_visible());
    session().folderSearch().showWorkspaceSearch.set(true);
    EXPECT_EQ(panel->queryField().get_text(), "unique");
    EXPECT_EQ(status(), "Searching…");  // it searches again on appearing
    finishSearch();
    EXPECT_EQ(status(), "1 results");
}

TEST_F(WorkspaceSearchPanelTest, OneCloseControlInItsTitleBarBesidesEscape)
{
    // The window's own title bar is the panel's header, so no second close
    // control of the window manager's; and no "Close" button below.
    auto* titleBar = panel->get_titlebar();
    ASSERT_NE(titleBar, nullptr);
    auto* close = test::findByName<Gtk::Button>(*titleBar, "workspace-search-close");
    ASSERT_NE(close, nullptr);
    int closeButtons = 0;
    for (auto* widget : test::descendants(*panel)) {
        auto* button = dynamic_cast<Gtk::Button*>(widget);
        // The title bar's button counts by identity and others by their label, so a total of 1
        // means just that one. The null test comes first because most descendants need not be
        // buttons.
        closeButtons += button != nullptr && (button == close || button->get_label() == "Close");
    }
    EXPECT_EQ(closeButtons, 1);
    g_signal_emit_by_name(close->gobj(), "clicked");
    EXPECT_FALSE(session().folderSearch().showWorkspaceSearch.get());
    EXPECT_FALSE(panel->get_visible());
}

} // namespace
} // namespace tolm::workspace
