/*
 * Checks the title bar of a main window: which toolbar items are enabled, the Read and Edit
 * control, the breadcrumb, the appearance popover, the primary menu and the window title. Control
 * runs both ways: a click must change a session value or a preference, and a changed value must
 * show in a tooltip, CSS class, slider or title. Toolbar items are found by widget name, so
 * renaming one breaks these tests. Folder listings, popovers and saving finish later and are
 * awaited with spinUntil.
 */
#include "App/Gtk/AppFixture.hpp"
#include "Session/FolderListing.hpp"
#include "Session/ReadingPosition.hpp"

#include "App/Gtk/BreadcrumbBar.hpp"
#include "App/Gtk/TolmMarkdownCommands.hpp"
#include "App/Gtk/WindowToolbar.hpp"
#include "Services/AppServices.hpp"
#include "Session/DocumentOpener.hpp"
#include "Session/DocumentSaving.hpp"
#include "Session/FindAndReplace.hpp"
#include "Session/SidebarState.hpp"
#include "Session/SourceEditing.hpp"
#include "Session/WindowFolders.hpp"
#include "Support/ControllerEvents.hpp"

#include <gdk/gdkkeysyms.h>
#include <gtkmm/menubutton.h>
#include <gtkmm/popover.h>
#include <gtkmm/scale.h>
#include <gtkmm/togglebutton.h>

#include <algorithm>

namespace tolm::app {
namespace {

class WindowToolbarTest : public AppFixture {
protected:
    // The name has to exist in the header bar, as the result is a reference. Hidden items are
    // found too, which the sidebar toggle test relies on.
    static Gtk::Widget& item(MainWindow& window, const char* name)
    {
        auto* widget = test::findByName(window.toolbar().headerBar(), name);
        EXPECT_NE(widget, nullptr) << name;
        return *widget;
    }

    // The enabled toolbar items among those that can be disabled, by name.
    static std::vector<std::string> enabledItems(MainWindow& window)
    {
        // Names come out in the order of the list below, not in their order on screen, so expected
        // lists must be written in that order. An item counts only if it is both visible and
        // sensitive: a hidden sidebar toggle is left out just like a disabled one.
        std::vector<std::string> names;
        for (const char* name : {"sidebar-toggle", "back", "forward", "find", "reading-mode", "reading-appearance",
                                 "contents"}) {
            auto& widget = item(window, name);
            if (widget.get_visible() && widget.is_sensitive()) {
                names.emplace_back(name);
            }
        }
        return names;
    }

    services::PreferenceStore& preferences() { return app->services().preferences(); }
};

using Names = std::vector<std::string>;

TEST_F(WindowToolbarTest, ItemsAreEnabledForReadingEditingAndFocusMode)
{
    auto& window = openWindow();
    window.session().readingPosition().showOutline.set(true);
    EXPECT_EQ(enabledItems(window), (Names{"reading-appearance"}));
    EXPECT_EQ(item(window, "breadcrumb").get_tooltip_text(), "Tolm Markdown");
    EXPECT_NE(test::findLabel(item(window, "breadcrumb"), "Tolm Markdown"), nullptr);

    // A file opened outside every listed folder is shown on its own, with the sidebar toggle.
    const auto file = show(window, "Doc.md");
    EXPECT_EQ(enabledItems(window),
              (Names{"sidebar-toggle", "find", "reading-mode", "reading-appearance", "contents"}));
    EXPECT_TRUE(item(window, "contents").has_css_class("toolbar-active"));
    EXPECT_EQ(item(window, "breadcrumb").get_tooltip_text().raw(), file.string());

    test::click(dynamic_cast<Gtk::Button*>(&item(window, "find")));
    EXPECT_TRUE(window.session().findAndReplace().findBarVisible.get());
    EXPECT_TRUE(item(window, "find").has_css_class("toolbar-active"));

    test::click(dynamic_cast<Gtk::Button*>(&item(window, "contents")));
    EXPECT_FALSE(window.session().readingPosition().showOutline.get());
    // The click changes the stored default as well as this window's own value.
    EXPECT_FALSE(preferences().showOutlineByDefault().get());
    EXPECT_FALSE(item(window, "contents").has_css_class("toolbar-active"));

    settle();
    window.activate_action("win.toggle-focus-mode");
    ASSERT_TRUE(window.session().focusMode.get());
    // The toggle stays in place, disabled.
    EXPECT_TRUE(item(window, "sidebar-toggle").get_visible());
    EXPECT_EQ(enabledItems(window), (Names{"find", "reading-mode", "reading-appearance"}));
}

TEST_F(WindowToolbarTest, ReadEditSwitchesTheSessionOnlyForTheOtherMode)
{
    auto& window = openWindow();
    show(window, "Doc.md");
    auto& control = item(window, "reading-mode");
    // The segments carry no names here and are told apart by position: Read is the first child,
    // Edit its next sibling.
    auto* segments = control.get_first_child();
    auto* read = dynamic_cast<Gtk::ToggleButton*>(segments);
    auto* edit = dynamic_cast<Gtk::ToggleButton*>(segments->get_next_sibling());
    ASSERT_NE(read, nullptr);
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(read->get_active());
    EXPECT_EQ(control.get_tooltip_text(), "Read");

    // Clicking the segment that is already active must leave the mode alone, not flip it to
    // editing.
    test::click(read);
    EXPECT_EQ(window.session().sourceEditing().interaction.get(), session::DocumentInteraction::reading);
    test::click(edit);
    EXPECT_EQ(window.session().sourceEditing().interaction.get(), session::DocumentInteraction::editing);
    EXPECT_TRUE(edit->get_active());
    EXPECT_EQ(control.get_tooltip_text(), "Edit");

    // Leaving unsaved edits waits for the prompt: the control keeps showing Edit.
    window.session().sourceEditing().updateDraft("# Doc\n\nChanged.\n");
    // The segments are first put into the state that Read would show. The click then has to set
    // Edit back while the prompt is open; with Edit still active beforehand, the check below would
    // pass even if nothing was restored.
    edit->set_active(false);
    read->set_active(true);
    test::click(read);
    EXPECT_TRUE(window.session().documentSaving().pendingAction.get().has_value());
    EXPECT_TRUE(edit->get_active());
    // Discarding drops the draft and lets the held switch to reading go on, so Read becomes active
    // only after the answer.
    EXPECT_TRUE(answer(window, "unsaved-changes", "discard"));
    EXPECT_TRUE(test::spinUntil([&] { return read->get_active(); }));
}

TEST_F(WindowToolbarTest, TheSidebarToggleIsThereOnlyWhileAFolderIsListed)
{
    auto& window = openWindow();
    EXPECT_FALSE(item(window, "sidebar-toggle").get_visible());
    const auto folder = files.write("W/a.md", "# A\n").parent_path();
    window.host().folders().addFolder(folder);
    ASSERT_TRUE(test::spinUntil([&] { return item(window, "sidebar-toggle").get_visible(); }));
    auto& toggle = item(window, "sidebar-toggle");
    // The tooltip names what the next click does, so it says Hide while the sidebar is shown and
    // Show once it is hidden.
    EXPECT_EQ(toggle.get_tooltip_text(), "Hide Sidebar");
    EXPECT_TRUE(toggle.has_css_class("toolbar-active"));
    test::click(dynamic_cast<Gtk::Button*>(&toggle));
    EXPECT_FALSE(window.session().sidebarState().showSidebar.get());
    EXPECT_EQ(toggle.get_tooltip_text(), "Show Sidebar");
    EXPECT_FALSE(toggle.has_css_class("toolbar-active"));
}

TEST_F(WindowToolbarTest, TheBreadcrumbShowsTheFirstFormThatFits)
{
    auto& window = openWindow();
    const auto root = files.path() / "W";
    // Only W is added as a folder, so this file's path has four segments: W, docs, guide and
    // a_b.md.
    const auto deep = files.write("W/docs/guide/a_b.md", "# A\n");
    const auto near = files.write("W/near.md", "# Near\n");
    window.host().folders().addFolder(root);
    ASSERT_TRUE(test::spinUntil([&] { return !window.session().folderListing().folders.get().empty(); }));
    auto& bar = window.toolbar().breadcrumb();
    const auto showing = [&](std::optional<std::size_t> wanted) {
        return test::spinUntil([&] { return bar.shownAlternative() == wanted; });
    };

    window.session().documentOpener().openDocument(deep, true, std::nullopt, false, std::string("sidebar"));
    ASSERT_TRUE(test::spinUntil([&] { return window.session().sidebarState().breadcrumbs().size() == 4; }));
    EXPECT_TRUE(showing(0));
    EXPECT_NE(test::findByName(bar, "directory:" + (root / "docs").string()), nullptr);
    auto* menu = test::findByName<Gtk::MenuButton>(bar, "document-location");
    ASSERT_NE(menu, nullptr);
    // The underscore must survive: a label that uses underlines for mnemonics would swallow it and
    // show "ab.md".
    EXPECT_NE(test::findLabel(*menu, "a_b.md"), nullptr);

    // Offered less than the full path's natural width: the first folder, "…"
    // and the file; less than that, the file alone.
    auto* clamp = ADW_CLAMP(bar.get_first_child()->gobj());
    // The clamp's child holds one row per form, in the order that shownAlternative() counts them.
    // The row is measured directly, since a form that isn't shown has no useful width. The clamp
    // is captured by reference, so assigning it a new widget further down makes this measure the
    // new rows.
    const auto naturalWidth = [&](std::size_t index) {
        GtkWidget* row = gtk_widget_get_first_child(adw_clamp_get_child(clamp));
        for (std::size_t skipped = 0; skipped < index; ++skipped) {
            row = gtk_widget_get_next_sibling(row);
        }
        int minimum = 0;
        int natural = 0;
        gtk_widget_measure(row, GTK_ORIENTATION_HORIZONTAL, -1, &minimum, &natural, nullptr, nullptr);
        return natural;
    };
    // The steps below need the full path to be the wider form. If it wants 300 and the shortened
    // one 200, a limit of 299 shows form 1, 199 shows form 2, and exactly 300 is enough for form 0
    // again.
    ASSERT_GT(naturalWidth(0), naturalWidth(1));
    adw_clamp_set_maximum_size(clamp, naturalWidth(0) - 1);
    EXPECT_TRUE(showing(1));
    adw_clamp_set_maximum_size(clamp, naturalWidth(1) - 1);
    EXPECT_TRUE(showing(2));
    adw_clamp_set_maximum_size(clamp, naturalWidth(0));
    EXPECT_TRUE(showing(0));

    // Two segments never take the shortened form.
    window.session().documentOpener().openDocument(near, true, std::nullopt, false, std::string("sidebar"));
    ASSERT_TRUE(test::spinUntil([&] { return window.session().sidebarState().breadcrumbs().size() == 2; }));
    // A new path builds the bar's content again, so the clamp has to be fetched anew before it is
    // measured or limited. With only two forms, index 1 now means the file alone, where for the
    // deep path it meant the shortened one.
    clamp = ADW_CLAMP(bar.get_first_child()->gobj());
    adw_clamp_set_maximum_size(clamp, naturalWidth(0) - 1);
    EXPECT_TRUE(showing(1));
    EXPECT_EQ(BreadcrumbPath::alternatives(window.session().sidebarState().breadcrumbs()).size(), 2U);

    // Typing changes the document but not its path: the bar is not built again.
    // (Marked, as a new one may take the old one's address.)
    g_object_set_data(G_OBJECT(adw_clamp_get_child(clamp)), "built-before-typing", GINT_TO_POINTER(1));
    window.session().sourceEditing().toggleEditing();
    window.session().sourceEditing().updateDraft("# Near\n\nTyped.\n");
    settle();
    EXPECT_NE(g_object_get_data(G_OBJECT(adw_clamp_get_child(ADW_CLAMP(bar.get_first_child()->gobj()))),
                                "built-before-typing"),
              nullptr);
}

TEST_F(WindowToolbarTest, TheAppearancePopoverWritesOnlyWhatTheUserMoves)
{
    auto& window = openWindow();
    // Set before the counters are connected, so that these writes are not counted.
    preferences().setReadingFontSize(16);
    preferences().setLineSpacing(1.6);
    preferences().setReadingWidth(1200);  // outside the slider's range, as an older entry may be
    int writes = 0;
    auto counted = preferences().readingFontSize().signalChanged().connect([&](double) { ++writes; });
    auto widthWrites = 0;
    auto countedWidth = preferences().readingWidth().signalChanged().connect([&](double) { ++widthWrites; });

    auto& button = dynamic_cast<Gtk::MenuButton&>(item(window, "reading-appearance"));
    button.popup();
    auto* popover = button.get_popover();
    ASSERT_TRUE(test::spinUntil([&] { return popover->get_child() != nullptr; }));
    auto* size = test::findByName<Gtk::Scale>(*popover, "reading-appearance.size");
    auto* width = test::findByName<Gtk::Scale>(*popover, "reading-appearance.width");
    ASSERT_NE(size, nullptr);
    ASSERT_NE(width, nullptr);
    // A scale clamps its value to its range, so building the width slider from 1200 moves it to
    // the upper end. That move must not be written back: the preference keeps 1200, and the label
    // shows the stored number, not the slider's.
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(widthWrites, 0);
    EXPECT_EQ(preferences().readingWidth().get(), 1200);
    EXPECT_NE(test::findLabel(*popover, "1200 px"), nullptr);
    EXPECT_NE(test::findLabel(*popover, "1.60×"), nullptr);

    // Sizes are rounded to whole points and written only when the result differs. From 16, 17.4
    // gives 17 (first write), 17.5 gives 18 (second), and 17.6 gives 18 again, which writes
    // nothing.
    size->set_value(17.4);
    EXPECT_EQ(preferences().readingFontSize().get(), 17);
    size->set_value(17.5);
    EXPECT_EQ(preferences().readingFontSize().get(), 18);
    size->set_value(17.6);
    EXPECT_EQ(writes, 2);
    EXPECT_NE(test::findLabel(*popover, "18 pt"), nullptr);

    // A change made elsewhere moves the knob and writes nothing more.
    preferences().setReadingFontSize(20);
    EXPECT_DOUBLE_EQ(size->get_value(), 20);
    // The third count is the call to setReadingFontSize itself; the knob's move to 20 adds none.
    EXPECT_EQ(writes, 3);

    test::click(test::findButton(*popover, "Reset to Defaults"));
    EXPECT_EQ(preferences().readingFontSize().get(), 17);
    EXPECT_EQ(preferences().readingWidth().get(), 800);
    EXPECT_DOUBLE_EQ(preferences().lineSpacing().get(), 1.6);
    EXPECT_EQ(preferences().readingType().get(), rendering::ReadingType::serif);

    // Its tooltip is not drawn over its own open popover.
    EXPECT_FALSE(button.get_has_tooltip());

    // Nothing is kept between showings.
    popover->popdown();
    EXPECT_TRUE(test::spinUntil([&] { return popover->get_child() == nullptr; }));
    EXPECT_TRUE(button.get_has_tooltip());
    EXPECT_EQ(button.get_tooltip_text(), "Reading Appearance");
    // The slots capture counters local to this test by reference, while the preferences belong to
    // the app, so the connections must end before the counters do.
    counted.disconnect();
    countedWidth.disconnect();
}

// The labels a popover menu shows, on every page of it.
std::vector<std::string> shownLabels(Gtk::Widget& popover)
{
    // Walks the widget tree and not what is drawn: submenu pages are children of the popover even
    // while another page is on view, so their labels are found without opening them.
    std::vector<std::string> labels;
    for (auto* widget : test::descendants(popover)) {
        if (auto* label = dynamic_cast<Gtk::Label*>(widget)) {
            labels.push_back(label->get_text());
        }
    }
    return labels;
}

TEST_F(WindowToolbarTest, ThePrimaryMenuAtTheEndHoldsEveryMenuAndF10OpensIt)
{
    auto& window = openWindow();
    // No menu bar under the title bar.
    EXPECT_FALSE(window.get_show_menubar());
    EXPECT_FALSE(app->application().get_menubar());

    auto& button = dynamic_cast<Gtk::MenuButton&>(item(window, "primary-menu"));
    // Compares the model object itself, so the button has to hold the application's own menu and
    // not a copy with the same entries.
    EXPECT_EQ(button.get_menu_model(), app->commands().menu());
    // GTK opens the menu button marked as primary on F10, which the key press below depends on.
    EXPECT_TRUE(button.get_primary());
    EXPECT_EQ(button.get_icon_name(), "open-menu-symbolic");
    // The last item at the trailing edge of the title bar.
    auto& header = window.toolbar().headerBar();
    const auto headerBounds = test::boundsIn(header, header);
    // Widgets have no width until their first layout, and positions compared before that would
    // mean nothing.
    ASSERT_TRUE(test::spinUntil([&] { return button.get_width() > 0; }));
    for (const char* name : {"find", "reading-mode", "reading-appearance", "contents"}) {
        EXPECT_LT(test::boundsIn(item(window, name), header).origin.x, test::boundsIn(button, header).origin.x) << name;
    }
    EXPECT_GT(test::boundsIn(button, header).origin.x, headerBounds.size.width / 2);

    EXPECT_TRUE(test::pressShortcut(window, GDK_KEY_F10));
    auto* popover = button.get_popover();
    ASSERT_NE(popover, nullptr);
    ASSERT_TRUE(test::spinUntil([&] { return popover->get_mapped(); }));
    const auto labels = shownLabels(*popover);
    for (const char* menu : {"Tolm Markdown", "File", "Edit", "View", "Format", "Go", "Help"}) {
        EXPECT_NE(std::find(labels.begin(), labels.end(), menu), labels.end()) << menu;
    }
    // A command of a menu, with its shortcut, on that menu's page.
    EXPECT_NE(std::find(labels.begin(), labels.end(), "Show in Files"), labels.end());
    EXPECT_NE(std::find(labels.begin(), labels.end(), "Keyboard Shortcuts"), labels.end());
    popover->popdown();
}

TEST_F(WindowToolbarTest, TheWindowTitleNamesTheDocumentAndMarksUnsavedEdits)
{
    auto& window = openWindow();
    EXPECT_EQ(window.get_title(), "Tolm Markdown");
    show(window, "README.md");
    EXPECT_EQ(window.get_title(), "README.md \u2014 Tolm Markdown");
    window.session().sourceEditing().toggleEditing();
    window.session().sourceEditing().updateDraft("# Doc\n\nChanged.\n");
    EXPECT_EQ(window.get_title(), "\u2022 README.md \u2014 Tolm Markdown");
    // The bullet appears as soon as the draft differs, but saving finishes later, so only its
    // removal is awaited.
    window.session().documentSaving().save();
    EXPECT_TRUE(test::spinUntil([&] { return window.get_title() == "README.md \u2014 Tolm Markdown"; }));
}

} // namespace
} // namespace tolm::app
