/*
 * Checks which menu commands can run, what their titles say and what performing them does. Each
 * test brings a window into some state, wraps it in a FocusedWindow and passes that to the menu
 * functions, so no real menu is needed. A FocusedWindow only borrows the window's and the
 * fixture's objects and must not outlive them. Its sidebar part is worked out when it is built, so
 * it has to be built again after a sidebar change, while the document part follows the session.
 * The export commands are absent from it until a test supplies them.
 */
#include "App/MenuCommandState.hpp"
#include "App/SidebarCommandState.hpp"
#include "Services/AppServices.hpp"
#include "Session/DocumentOpener.hpp"
#include "Session/ExportCommands.hpp"
#include "Session/FindAndReplace.hpp"
#include "Session/SourceEditing.hpp"
#include "Session/WindowFixture.hpp"
#include "Support/FakeExportPanels.hpp"
#include "Support/FakeRenderedPageExporter.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

namespace tolm::app {
namespace {

using enum MenuCommand;

// The helpers are public because the case tables call them through a plain MenuCommandStateTest
// reference. A test body belongs to a derived class and could not reach protected members that
// way.
class MenuCommandStateTest : public session::WindowFixture {
public:
    // What the menu bar sees while no main window has the focus.
    FocusedWindow withoutWindow() const
    {
        FocusedWindow focused;
        // A borrowed pointer: the fixture keeps the ownership, so the result is good only while
        // its services live.
        focused.services = services.get();
        return focused;
    }

    FocusedWindow focusedOn(Window& window)
    {
        // The values stand in the order of FocusedWindow's members. exports and reduceMotion are
        // not listed and keep their defaults, which is why print and the exports are missing from
        // the expected sets further down.
        return {MenuCommandParts::of(*window.session), window.commands.get(), &window.folders, services.get(),
                SidebarCommandState::of(window.session->sidebarState(), *window.commands)};
    }

    // Every command that can run, by action name.
    static std::set<std::string> enabled(const FocusedWindow& focused)
    {
        std::set<std::string> names;
        // Goes through the whole command table rather than a chosen list, so a command that is
        // enabled unexpectedly fails the comparison just as a missing one does.
        for (const auto& info : menuCommands()) {
            if (isMenuCommandEnabled(info.command, focused)) {
                names.insert(std::string(info.action));
            }
        }
        return names;
    }

    // Lets a case's lambda, which has only the test reference, complete the loads that a command
    // such as goBack may start.
    void finishAllLoads() { finishLoads(); }

    // Leaves the window with the document loaded, not merely requested. Each call writes the file
    // first, so the name alone decides which document is opened.
    void openAndFinish(Window& window, const char* name = "Doc.md")
    {
        window.session->documentOpener().openDocument(files.write(name, "# Doc\n\nText.\n"), true, std::nullopt, false, "sidebar");
        finishLoads();
        // A failed ASSERT returns from this helper only. The calling test goes on and reports its
        // own failures as well.
        ASSERT_TRUE(window.session->document.get());
    }
};

// The seven commands that need no window. The expected sets of the state table all grow from this
// one, so a new application-wide command belongs here.
const std::set<std::string> kAlways{"about", "check-for-updates", "quit", "new-window", "zoom-in", "zoom-out",
                                    "actual-size"};

// Takes the base set by value, so the caller's set stays as it was and can be the base of several
// cases. A name that is already there is simply kept once.
std::set<std::string> with(std::set<std::string> names, std::initializer_list<const char*> more)
{
    names.insert(more.begin(), more.end());
    return names;
}

TEST_F(MenuCommandStateTest, WithoutAFocusedMainWindowOnlyTheApplicationsOwnCommandsRun)
{
    launch();
    EXPECT_EQ(enabled(withoutWindow()), kAlways);
    // A FocusedWindow without even the services gives the same set, so being enabled does not
    // depend on that pointer for these commands.
    EXPECT_EQ(enabled(FocusedWindow{}), kAlways);
    // The titles need a sensible text with nothing to ask, so an empty FocusedWindow gives the
    // wording of a window with its sidebar shown, in reading mode and without a preview.
    EXPECT_EQ(menuCommandTitle(toggleSidebar, {}), "Hide Sidebar");
    EXPECT_EQ(menuCommandTitle(toggleEditing, {}), "Editing Mode");
    EXPECT_EQ(menuCommandTitle(togglePreview, {}), "Show Preview Beside Source");
}

TEST_F(MenuCommandStateTest, EnabledCommandsFollowTheWindowsState)
{
    // Seven commands from kAlways and eight more make 15. The sidebar toggle is left out because
    // these windows list no folder, so their panel cannot be hidden.
    const std::set<std::string> window = with(kAlways, {"open-file", "open-folder", "add-folder", "go-to-file",
                                                        "help", "welcome", "close", "quick-open-file"});
    // An open document adds nine commands, which makes 24. The later cases are written as
    // differences from this set.
    const std::set<std::string> reading =
        with(window, {"reveal-in-file-manager", "copy-file-path", "find", "toggle-focus-mode", "toggle-editing",
                      "reload", "copy-page-text", "toggle-outline", "copy-heading-link"});
    struct Case {
        const char* name;
        // Gets the test and the window as arguments because the table is built before any window
        // of the loop exists.
        std::function<void(MenuCommandStateTest&, Window&)> arrange;
        std::set<std::string> expected;
    };
    const std::vector<Case> cases{
        {"no document", [](auto&, Window&) {}, window},
        {"reading", [](MenuCommandStateTest& test, Window& w) { test.openAndFinish(w); }, reading},
        {"find bar shown",
         [](MenuCommandStateTest& test, Window& w) {
             test.openAndFinish(w);
             w.session->findAndReplace().showFindBar();
         },
         with(reading, {"find-next", "find-previous"})},
        {"editing",
         [](MenuCommandStateTest& test, Window& w) {
             test.openAndFinish(w);
             w.session->sourceEditing().toggleEditing();
         },
         [&] {
             // A lambda called on the spot, since names must be taken away as well as added: 24
             // and five more, less two, gives 27. Copying the page text and the quick opening of a
             // file belong to reading only.
             auto names = with(reading, {"toggle-preview", "bold", "italic", "link", "list"});
             names.erase("copy-page-text");
             names.erase("quick-open-file");
             return names;
         }()},
        {"editing with unsaved edits",
         [](MenuCommandStateTest& test, Window& w) {
             test.openAndFinish(w);
             w.session->sourceEditing().toggleEditing();
             w.session->sourceEditing().updateDraft("# Doc\n\nChanged.\n");
         },
         [&] {
             // The same set as for plain editing with save added: entering the editor is not
             // enough, the draft must differ from the file.
             auto names = with(reading, {"toggle-preview", "bold", "italic", "link", "list", "save"});
             names.erase("copy-page-text");
             names.erase("quick-open-file");
             return names;
         }()},
        {"focus mode",
         [](MenuCommandStateTest& test, Window& w) {
             test.openAndFinish(w);
             w.commands->toggleFocusMode();
         },
         [&] {
             auto names = reading;
             // Focus mode closes the outline, so its toggle is the one command that goes. Toggling
             // focus mode itself stays, or there would be no way back.
             names.erase("toggle-outline");
             return names;
         }()},
        {"back and forward",
         [](MenuCommandStateTest& test, Window& w) {
             test.openAndFinish(w, "One.md");
             test.openAndFinish(w, "Two.md");
             // The history is One, Two. One step back stands on its first entry, so forward
             // becomes available and back does not.
             w.commands->goBack();
             // Whatever the step back has to load must be finished before the state is read.
             test.finishAllLoads();
         },
         with(reading, {"forward"})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new window for each case, so no document, draft or mode carries over from the case
        // before.
        auto& w = openWindow();
        c.arrange(*this, w);
        EXPECT_EQ(enabled(focusedOn(w)), c.expected);
    }
}

TEST_F(MenuCommandStateTest, TitlesFollowTheWindowsState)
{
    auto& w = openWindow();
    openAndFinish(w);
    EXPECT_EQ(menuCommandTitle(toggleFocusMode, focusedOn(w)), "Focus Mode");
    // A window that lists nothing cannot hide its panel.
    EXPECT_EQ(menuCommandTitle(toggleSidebar, focusedOn(w)), "Hide Sidebar");
    // The title and the enabled state are separate answers: the item still reads "Hide Sidebar"
    // while it cannot be chosen.
    EXPECT_FALSE(isMenuCommandEnabled(toggleSidebar, focusedOn(w)));

    w.commands->toggleFocusMode();
    EXPECT_EQ(menuCommandTitle(toggleFocusMode, focusedOn(w)), "Exit Focus Mode");
    // Focus mode takes the panel away without the sidebar setting being touched, and the title
    // goes by what is on screen.
    EXPECT_EQ(menuCommandTitle(toggleSidebar, focusedOn(w)), "Show Sidebar");
    // Back to the normal mode, so that the sidebar checks at the end start from a visible panel.
    w.commands->toggleFocusMode();

    w.session->sourceEditing().toggleEditing();
    EXPECT_EQ(menuCommandTitle(toggleEditing, focusedOn(w)), "Reading Mode");
    // The preview stands beside the source, so editing has to be on before it can be shown.
    w.session->sourceEditing().toggleEditingPreview();
    EXPECT_EQ(menuCommandTitle(togglePreview, focusedOn(w)), "Hide Preview");

    // A window with a folder listed: the item says what it will do.
    w.folders.folders.push_back({files.path(), std::nullopt});
    EXPECT_EQ(menuCommandTitle(toggleSidebar, focusedOn(w)), "Hide Sidebar");
    // Each check calls focusedOn again, because the sidebar part of an earlier result would still
    // describe the visible panel.
    w.commands->toggleSidebar();
    EXPECT_EQ(menuCommandTitle(toggleSidebar, focusedOn(w)), "Show Sidebar");
    EXPECT_TRUE(isMenuCommandEnabled(toggleSidebar, focusedOn(w)));
}

TEST_F(MenuCommandStateTest, ZoomStaysWithinItsBoundsAndActualSizeWritesSeventeen)
{
    launch();
    const FocusedWindow focused = withoutWindow();
    auto& preferences = services->preferences();
    // 22 is the upper bound and 14 the lower one. Starting exactly on a bound shows that a further
    // step is held there instead of passing it.
    preferences.setReadingFontSize(22);
    performMenuCommand(zoomIn, focused);
    EXPECT_EQ(preferences.readingFontSize().get(), 22);
    preferences.setReadingFontSize(14);
    performMenuCommand(zoomOut, focused);
    EXPECT_EQ(preferences.readingFontSize().get(), 14);
    // Starts from 14, so the 17 read afterwards must have been written by the command.
    performMenuCommand(actualSize, focused);
    EXPECT_EQ(preferences.readingFontSize().get(), 17);
}

TEST_F(MenuCommandStateTest, CheckForUpdatesInAnUnconfiguredBuildAlertsTheFocusedWindowOnly)
{
    auto& w = openWindow();
    // The window is open but not passed as focused, so it must not get the alert.
    performMenuCommand(checkForUpdates, withoutWindow());
    EXPECT_FALSE(w.session->alert.get());
    performMenuCommand(checkForUpdates, focusedOn(w));
    ASSERT_TRUE(w.session->alert.get());
    EXPECT_EQ(w.session->alert.get()->title, "Software Updates");
}

TEST_F(MenuCommandStateTest, WelcomeShowsTheOnboardingAgainEvenWhenShown)
{
    auto& w = openWindow();
    int sets = 0;
    // Counts the writes, not the changes. The second command sets true over true, which the value
    // alone could not show, but which must still reach the listeners to bring the onboarding up
    // again.
    w.session->showOnboarding.signalSet().connect([&](bool) { ++sets; });
    performMenuCommand(welcome, focusedOn(w));
    performMenuCommand(welcome, focusedOn(w));
    EXPECT_TRUE(w.session->showOnboarding.get());
    EXPECT_EQ(sets, 2);
}

} // namespace
} // namespace tolm::app

namespace tolm::app {
namespace {

TEST_F(MenuCommandStateTest, PrintAndExportRunThroughTheWindowsExportCommands)
{
    auto& window = openWindow();
    test::FakeExportPanels panels;
    std::optional<session::ExportedArticleShell> builtWith;
    // The page builder is replaced by one that keeps the look it was given and returns a fixed
    // page. It writes to builtWith by reference, so that variable is declared before the commands
    // and outlives them.
    session::ExportCommands exports(*window.session, panels,
                                    [&](std::string_view, const std::filesystem::path&, std::string_view,
                                        const session::ExportedArticleShell& shell) {
                                        builtWith = shell;
                                        return std::string("<html>page</html>");
                                    });
    auto exporter = std::make_shared<test::FakeRenderedPageExporter>();
    window.session->renderedPageExporter = exporter;
    // Built once, before a document is open. The later checks use the same object and expect it to
    // notice the document.
    auto focused = focusedOn(window);
    focused.exports = &exports;
    focused.reduceMotion = true;
    for (auto command : {print, exportPDF, exportHTML}) {
        EXPECT_FALSE(isMenuCommandEnabled(command, focused)) << menuCommandInfo(command).action;
    }

    openAndFinish(window, "Notes.md");
    for (auto command : {print, exportPDF, exportHTML}) {
        EXPECT_TRUE(isMenuCommandEnabled(command, focused)) << menuCommandInfo(command).action;
    }
    auto& preferences = services->preferences();
    preferences.setAppearance(services::AppearancePreference::dark);
    preferences.setReadingType(rendering::ReadingType::mono);
    preferences.setReadingFontSize(20);
    // Adds to the current value instead of naming one, so the setting differs from its default
    // whatever the default is.
    preferences.setReadingWidth(preferences.readingWidth().get() + 40);
    preferences.setLineSpacing(preferences.lineSpacing().get() + 0.1);

    performMenuCommand(print, focused);
    EXPECT_EQ(exporter->prints, 1);
    performMenuCommand(exportHTML, focused);
    ASSERT_EQ(panels.panels.size(), 1u);
    EXPECT_EQ(panels.panels[0].request.title, "Export as HTML");
    EXPECT_EQ(panels.panels[0].request.proposedName, "Notes.html");
    // Plays the part of the user choosing a file. Until this call the export has only asked for a
    // name and written nothing.
    panels.panels[0].chosen(files.path() / "Notes.html", false);
    // The manual scheduler runs nothing by itself. Posted work may queue a background job, and
    // that job may post its result back, hence posted work before and after the jobs.
    scheduler.runPosted();
    scheduler.runAllBackgroundJobs();
    scheduler.runPosted();
    ASSERT_TRUE(builtWith.has_value());
    // The third value is the reduceMotion set on the FocusedWindow above; the others come from the
    // preferences. Comparing the whole shell catches two settings that were swapped.
    EXPECT_EQ(*builtWith,
              (session::ExportedArticleShell{"dark", "mono", true, preferences.readingFontSize().get(),
                                                  preferences.readingWidth().get(), preferences.lineSpacing().get()}));
    EXPECT_EQ(builtWith->fontSize, 20);
    EXPECT_TRUE(std::filesystem::exists(files.path() / "Notes.html"));

    // Without the services the HTML export has no look to give the page.
    focused.services = nullptr;
    // The PDF export stays available without the services, so the two exports must not share one
    // condition.
    EXPECT_FALSE(isMenuCommandEnabled(exportHTML, focused));
    EXPECT_TRUE(isMenuCommandEnabled(exportPDF, focused));
}

} // namespace
} // namespace tolm::app
