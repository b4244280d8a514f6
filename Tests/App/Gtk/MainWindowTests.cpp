/*
 * Drives real main windows through the application and checks commands, keyboard focus, menus,
 * closing, dropped files, onboarding and the file panel. A test usually opens a window, shows a
 * file written to a temporary folder, changes the session or activates an action, and then reads
 * the widgets. Commands and menus follow the session a few main-loop turns later, so the tests
 * settle before reading them; slower results such as loading or a new window are awaited by
 * spinning on a condition.
 */
#include "App/Gtk/AppFixture.hpp"
#include "Session/DocumentSaving.hpp"

#include "App/Gtk/FileDropOverlay.hpp"
#include "App/Gtk/FilePanelView.hpp"
#include "App/Gtk/OnboardingSheet.hpp"
#include "App/Gtk/TolmMarkdownCommands.hpp"
#include "App/MenuCommand.hpp"
#include "Platform/GObjectPtr.hpp"
#include "Services/AppServices.hpp"
#include "Session/SourceEditing.hpp"
#include "Session/WindowFolders.hpp"

#include <gtkmm/popovermenu.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <vector>

namespace tolm::app {
namespace {

using MainWindowTest = AppFixture;

// Gives an empty string when the first item has no label of type string. The text is copied before
// the variant is released, because g_variant_get_string only lends its pointer.
std::string firstLabel(Gio::MenuModel& menu)
{
    GVariant* label =
        g_menu_model_get_item_attribute_value(menu.gobj(), 0, G_MENU_ATTRIBUTE_LABEL, G_VARIANT_TYPE_STRING);
    if (label == nullptr) {
        return {};
    }
    std::string text = g_variant_get_string(label, nullptr);
    g_variant_unref(label);
    return text;
}

TEST_F(MainWindowTest, OpensAtItsDefaultSizeAndKeepsItsMinimum)
{
    auto& window = openWindow();
    int width = 0;
    int height = 0;
    window.get_default_size(width, height);
    EXPECT_EQ(width, 1280);
    EXPECT_EQ(height, 820);
    int minimumWidth = 0;
    int minimumHeight = 0;
    window.get_child()->get_size_request(minimumWidth, minimumHeight);
    // The content asks for at least 960 x 620 below the title bar.
    auto* content = test::findByName(window, "reader-screen")->get_parent();
    // This is the minimum that was asked for, not the size the content happens to have on screen.
    content->get_size_request(minimumWidth, minimumHeight);
    EXPECT_EQ(minimumWidth, 960);
    EXPECT_EQ(minimumHeight, 620);
}

TEST_F(MainWindowTest, EveryCommandHasItsAcceleratorsAndNoneTakesTheEditingKeys)
{
    auto& application = app->application();
    // Compared as keys: GTK writes "<Control><Shift>f" back as "<Shift><Control>f".
    const auto keys = [](const auto& accelerators) {
        std::vector<std::pair<guint, GdkModifierType>> parsed;
        for (const auto& accelerator : accelerators) {
            guint key = 0;
            GdkModifierType modifiers{};
            EXPECT_TRUE(gtk_accelerator_parse(std::string(accelerator).c_str(), &key, &modifiers)) << accelerator;
            parsed.emplace_back(key, modifiers);
        }
        return parsed;
    };
    for (const auto& info : menuCommands()) {
        SCOPED_TRACE(info.action);
        EXPECT_EQ(keys(application.get_accels_for_action(detailedActionName(info.command))), keys(info.accelerators));
    }
    // An application accelerator on one of these would compete with select all, copy, paste, cut
    // and undo in a focused text field.
    for (const char* key : {"<Control>a", "<Control>c", "<Control>v", "<Control>x", "<Control>z"}) {
        EXPECT_TRUE(application.get_actions_for_accel(key).empty()) << key;
    }
    // Written out here and not taken from the command table, so that a change in the table is
    // noticed too.
    EXPECT_EQ(application.get_accels_for_action("win.toggle-sidebar"), std::vector<Glib::ustring>{"F9"});
    EXPECT_EQ(application.get_accels_for_action("win.close"), std::vector<Glib::ustring>{"<Control>w"});
    EXPECT_EQ(application.get_accels_for_action("app.quit"), std::vector<Glib::ustring>{"<Control>q"});
}

// Goes through four states in one window: no document, a document being read, an edited draft, and
// focus mode. Each change is followed by settle(), as the enabled states lag behind the session.
TEST_F(MainWindowTest, TheWindowsCommandsFollowReadingEditingAndFocusMode)
{
    auto& window = openWindow();
    settle();
    EXPECT_FALSE(actionEnabled(window, "save"));
    EXPECT_FALSE(actionEnabled(window, "find"));
    EXPECT_TRUE(actionEnabled(window, "open-file"));

    show(window, "Doc.md");
    settle();
    EXPECT_TRUE(actionEnabled(window, "find"));
    EXPECT_TRUE(actionEnabled(window, "quick-open-file"));
    EXPECT_FALSE(actionEnabled(window, "link"));
    EXPECT_FALSE(actionEnabled(window, "save"));

    window.session().sourceEditing().toggleEditing();
    window.session().sourceEditing().updateDraft("# Doc\n\nChanged.\n");
    settle();
    // Ctrl+K runs the one of its two commands that is enabled.
    EXPECT_TRUE(actionEnabled(window, "link"));
    EXPECT_FALSE(actionEnabled(window, "quick-open-file"));
    EXPECT_TRUE(actionEnabled(window, "save"));

    window.activate_action("win.toggle-focus-mode");
    settle();
    EXPECT_TRUE(window.session().focusMode.get());
    EXPECT_FALSE(actionEnabled(window, "toggle-outline"));
    EXPECT_FALSE(actionEnabled(window, "toggle-sidebar"));
}

TEST_F(MainWindowTest, TheFirstPageTakesTheKeyboardSoThatItsKeysScrollIt)
{
    auto& window = openWindow();
    show(window, "Doc.md", "# Doc\n\nText.\n");
    EXPECT_TRUE(test::spinUntil([&] {
        // Asks the window for its focus widget and compares the type by name, so the test needs no
        // WebKit header.
        auto* focus = gtk_root_get_focus(GTK_ROOT(window.gobj()));
        return focus != nullptr && std::string(G_OBJECT_TYPE_NAME(focus)) == "WebKitWebView";
    }));
}

TEST_F(MainWindowTest, EnteringTheEditorHandsTheKeyboardToTheText)
{
    // Where the keyboard is when the editor is first asked for: the page
    // being read (it stays underneath the editor, out of sight), a file
    // panel row or the Edit button (both left holding it by a click).
    const auto first = [](Gtk::Widget& root, bool (*matches)(Gtk::Widget&)) -> Gtk::Widget* {
        const auto all = test::descendants(root);
        const auto found = std::find_if(all.begin(), all.end(), [&](Gtk::Widget* widget) { return matches(*widget); });
        return found != all.end() ? *found : nullptr;
    };
    const std::vector<std::pair<const char*, std::function<Gtk::Widget*(MainWindow&)>>> holders = {
        {"page",
         [&](MainWindow& window) {
             return first(*test::findByName(window, "reader"), [](Gtk::Widget& widget) {
                 return std::string(G_OBJECT_TYPE_NAME(widget.gobj())) == "WebKitWebView";
             });
         }},
        {"file row",
         [&](MainWindow& window) {
             return first(window,
                          [](Gtk::Widget& widget) { return widget.get_name().raw().starts_with("sidebar.file."); });
         }},
        {"edit button", [](MainWindow& window) { return test::findByName(window, "reading-mode")->get_last_child(); }},
    };
    // Each holder gets a new window, because the case of interest is the first time the editor is
    // asked for.
    for (const auto& [name, holder] : holders) {
        SCOPED_TRACE(name);
        auto& window = openWindow();
        // No heading, so the editor has no line to go to.
        show(window, "Plain.md", "Only a paragraph.\n");
        settle();
        Gtk::Widget* holding = holder(window);
        ASSERT_NE(holding, nullptr);
        holding->grab_focus();
        // Without this wait the test could pass although the keyboard had not been on the holder
        // at all. Being drawable shows that the widget is on screen at that moment.
        ASSERT_TRUE(test::spinUntil([&] { return holding->has_focus() && holding->is_drawable(); }));
        // The button is tested by its own signal, the way a click reaches it; the other two
        // holders keep the focus while the action is run.
        if (std::string(name) == "edit button") {
            g_signal_emit_by_name(holding->gobj(), "clicked");
        } else {
            window.activate_action("win.toggle-editing");
        }
        EXPECT_TRUE(test::spinUntil([&] {
            auto* focus = gtk_root_get_focus(GTK_ROOT(window.gobj()));
            return focus != nullptr && std::string(G_OBJECT_TYPE_NAME(focus)) == "GtkSourceView";
        }));
        window.close();
    }
}

TEST_F(MainWindowTest, RecentItemsAreListedVerbatimOrSaidToBeNone)
{
    openWindow();
    settle();
    auto& recent = app->commands().recentMenu();
    // An empty list still has one item, which is disabled and only says that there is nothing.
    ASSERT_EQ(recent->get_n_items(), 1);
    EXPECT_EQ(firstLabel(*recent), "No Recent Items");
    EXPECT_FALSE(app->application().lookup_action("no-recent-items")->get_enabled());

    app->services().recents().record("a_b.md", (files.path() / "a_b.md").string(), false, {});
    settle();
    // What the menu shows: GTK reads "_" in a menu label as a mnemonic mark.
    Gtk::PopoverMenu menu(recent);
    // A real popover is built because the menu model would only give the label as stored, not as
    // GTK draws it.
    std::vector<std::string> shown;
    for (auto* widget : test::descendants(menu)) {
        if (auto* text = dynamic_cast<Gtk::Label*>(widget)) {
            shown.push_back(text->get_text());
        }
    }
    // If the underscore were passed on as it is, the label would read "ab.md" with b as its
    // mnemonic.
    EXPECT_NE(std::find(shown.begin(), shown.end(), "a_b.md"), shown.end());
    EXPECT_NE(std::find(shown.begin(), shown.end(), "Clear Recent"), shown.end());

    app->application().activate_action("clear-recent");
    settle();
    EXPECT_EQ(firstLabel(*recent), "No Recent Items");
}

// Closes the window twice. The first time the question is cancelled and everything must stay as it
// was; the second time saving is chosen, fails, and the question comes back until the edits are
// discarded.
TEST_F(MainWindowTest, ClosingWithUnsavedEditsAsksAndOnlyTheAnswerDecides)
{
    auto& window = openWindow();
    const auto file = show(window, "Draft.md", "# Draft\n");
    window.session().sourceEditing().toggleEditing();
    window.session().sourceEditing().updateDraft("# Draft\n\nMore.\n");

    window.close();
    ASSERT_TRUE(answer(window, "unsaved-changes", WindowAlerts::kCancelResponse));
    settle();
    EXPECT_TRUE(window.get_visible());
    // Cancelling must also forget the pending close, or a later save could still carry it out.
    EXPECT_FALSE(window.session().documentSaving().pendingAction.get());
    EXPECT_EQ(window.session().document.get()->draft, "# Draft\n\nMore.\n");
    EXPECT_EQ(WindowAlerts::unsavedChangesTitle(window.session().document),
              "Do you want to save the changes you made to \u201cDraft.md\u201d?");

    // A save that fails says why and asks again; the window stays.
    std::filesystem::remove_all(file.parent_path());
    // With the file's folder gone, the save has nowhere to write to.
    window.close();
    ASSERT_TRUE(answer(window, "unsaved-changes", WindowAlerts::kSaveResponse));
    // The order of these three answers is part of the test: each one waits for its dialog by name,
    // so a missing or misplaced dialog makes its assertion fail.
    ASSERT_TRUE(answer(window, "session-alert", WindowAlerts::kOKResponse));
    ASSERT_TRUE(answer(window, "unsaved-changes", WindowAlerts::kDiscardResponse));
    EXPECT_TRUE(test::spinUntil([&] { return !window.get_visible(); }));
}

TEST_F(MainWindowTest, AClosedWindowsViewsGoWithItWhileOtherWindowsStayOpen)
{
    // The second window keeps the application in use, so the views must go because of their own
    // window and not because everything is torn down.
    auto& staying = openWindow();
    auto& closing = openWindow();
    show(closing, "Doc.md");
    settle();
    // The views that follow the session; each must be gone with the window,
    // or a change it posted would run against the session that went first.
    struct Alive : sigc::notifiable {
        int count = 0;
    } alive;
    for (const char* name : {"sidebar", "outline-column"}) {
        Gtk::Widget* view = test::findByName(closing, name);
        ASSERT_NE(view, nullptr) << name;
        ++alive.count;
        // Adds no reference to the view, so watching it does not keep it alive. The lambda
        // captures nothing and reaches the counter through its argument.
        view->add_destroy_notify_callback(&alive, [](sigc::notifiable* data) { --static_cast<Alive*>(data)->count; });
    }
    closing.close();
    ASSERT_TRUE(test::spinUntil([&] { return !closing.get_visible(); }));
    // Waits until the application has let go of the window before counting, since hiding comes
    // earlier than destruction.
    EXPECT_TRUE(test::spinUntil([&] { return app->browserWindows().size() == 1; }));
    EXPECT_EQ(alive.count, 0);
    // Work in the other window turns the main loop further, which gives anything still posted by
    // the closed one a chance to run.
    show(staying, "Other.md");
    settle();
    EXPECT_TRUE(staying.get_visible());
}

// What a drop of these files on the window does; true when it was accepted.
bool drop(MainWindow& window, const std::vector<std::filesystem::path>& paths)
{
    // These pointers own the files; the list below only borrows them, so both must last until the
    // drop has been handled.
    std::vector<platform::GObjectPtr<GFile>> files;
    GSList* list = nullptr;
    // Walks backwards because g_slist_prepend puts each file in front: x.md, B, A become A, B,
    // x.md, the order given by the caller.
    for (auto path = paths.rbegin(); path != paths.rend(); ++path) {
        files.emplace_back(g_file_new_for_path(path->c_str()));
        list = g_slist_prepend(list, files.back().get());
    }
    GValue value = G_VALUE_INIT;
    g_value_init(&value, GDK_TYPE_FILE_LIST);
    // The new file list holds its own references to the files, and the value takes that list over,
    // so unsetting the value frees it.
    g_value_take_boxed(&value, gdk_file_list_new_from_list(list));
    gboolean accepted = FALSE;
    // Emits the drop target's signal directly, with 10, 10 as the position, so no pointer or drag
    // source is needed.
    g_signal_emit_by_name(window.dropOverlay().dropTarget()->gobj(), "drop", &value, 10.0, 10.0, &accepted);
    g_value_unset(&value);
    // Frees only the links of the list; the files are released by the vector.
    g_slist_free(list);
    return accepted;
}

TEST_F(MainWindowTest, ALoneDroppedFileThatIsNotMarkdownIsShownAsUnsupported)
{
    auto& window = openWindow();
    // The drop itself is accepted. That the file cannot be read is then told in the window instead
    // of by refusing the drop.
    EXPECT_TRUE(drop(window, {files.write("x.txt", "plain")}));
    // Must be an assertion that stops the test, because the next line reads the error that only a
    // failed phase is sure to have.
    ASSERT_TRUE(test::spinUntil([&] { return window.session().phase.get().isFailed(); }));
    EXPECT_EQ(window.session().phase.get().error->title, "Unsupported file");
    EXPECT_TRUE(test::spinUntil([&] { return test::findLabel(window, "Unsupported file") != nullptr; }));
}

TEST_F(MainWindowTest, DroppedFoldersAndAFileListTheFirstFolderHereAndOpenTheRestInNewWindows)
{
    auto& window = openWindow();
    // write() gives the path of the file, so its parent is the folder A that is dropped.
    const auto first = files.write("A/one.md", "# One\n").parent_path();
    const auto second = files.write("B/two.md", "# Two\n").parent_path();
    const auto document = files.write("x.md", "# X\n");

    EXPECT_TRUE(drop(window, {first, second, document}));
    // Three windows: the one dropped on keeps the first folder, and the second folder and the
    // document get one each.
    ASSERT_TRUE(test::spinUntil([&] { return app->browserWindows().size() == 3; }));
    EXPECT_TRUE(test::spinUntil([&] {
        return window.host().folders().listedFolderURLs() == std::vector<std::filesystem::path>{first};
    }));
    // Each new window takes the next queued item when it starts, in the order the windows start.
    const auto newWindowsShow = [&] {
        // Starts afresh on each poll and looks at all the other windows, so it does not matter
        // which of them took the folder and which the document.
        bool listsSecond = false;
        bool showsDocument = false;
        for (auto* other : app->browserWindows()) {
            if (other == &window) {
                continue;
            }
            const auto& shown = other->session().document.get();
            listsSecond = listsSecond ||
                          other->host().folders().listedFolderURLs() == std::vector<std::filesystem::path>{second};
            showsDocument = showsDocument || (shown && shown->url == document);
        }
        return listsSecond && showsDocument;
    };
    // Given 30 seconds, since two windows have to start and then list or load what they took.
    EXPECT_TRUE(test::spinUntil(newWindowsShow, std::chrono::seconds(30)));
}

TEST_F(MainWindowTest, WelcomeShowsTheOnboardingSheetUntilItsOwnChoiceEndsIt)
{
    auto& window = openWindow();
    window.activate_action("win.welcome");
    // The sheet's window is created only when it is shown and is null again afterwards, so the
    // pointer itself tells whether the sheet is up.
    ASSERT_TRUE(test::spinUntil([&] { return window.onboarding().window() != nullptr; }));
    auto* sheet = window.onboarding().window();
    EXPECT_TRUE(sheet->get_modal());
    EXPECT_FALSE(sheet->get_deletable());
    // The window manager's close does not end it.
    sheet->close();
    settle();
    // The session's flag decides whether the sheet is shown, so an ignored close must leave it
    // set.
    EXPECT_TRUE(window.session().showOnboarding.get());
    // Stands for the choice made in the sheet: the window follows the flag and takes the sheet
    // away.
    window.session().showOnboarding.set(false);
    EXPECT_TRUE(test::spinUntil([&] { return window.onboarding().window() == nullptr; }));
}

} // namespace
} // namespace tolm::app

namespace tolm::app {
namespace {

// Covers the real column as well as the layout behind it, as the two could differ if the view did
// not follow the layout's width.
TEST_F(MainWindowTest, TheFilePanelOpensAt250AndLeavesTheWindowInFocusMode)
{
    auto& window = openWindow();
    show(window, "Doc.md");
    auto& column = window.filePanel().column();
    EXPECT_TRUE(test::spinUntil([&] { return column.get_width() == 250; }));
    EXPECT_TRUE(window.isFilePanelVisible());

    // The commands must have caught up with the shown document before the action is activated.
    settle();
    window.activate_action("win.toggle-focus-mode");
    // Checked without settling first, so the panel has to be gone as soon as the action returns.
    EXPECT_FALSE(window.filePanel().get_visible());
    EXPECT_FALSE(window.isFilePanelVisible());
    window.activate_action("win.toggle-focus-mode");
    EXPECT_TRUE(window.filePanel().get_visible());
    // The panel was hidden unseen; it slides back to its width.
    EXPECT_TRUE(test::spinUntil([&] { return window.filePanelLayout().width().get() == 250; }));
    // A motion still running at the full width would mean a timer left behind.
    EXPECT_FALSE(window.filePanelLayout().motion().isRunning());
}

} // namespace
} // namespace tolm::app
