/*
 * Runs the window's commands against a window with faked folders and panels, and checks both the
 * session state and the usage events they leave. Many commands do nothing unless a document is
 * open, a folder is listed or the draft is clean, so tests often try the refused case first and
 * the accepted one after it. Opening is asynchronous: a command starts it, and finishLoads must
 * run before the document shows. The window is held by a plain pointer, valid only while the
 * fixture's list of windows keeps it.
 */
#include "Session/DocumentOpener.hpp"
#include "Session/DocumentSaving.hpp"
#include "Session/FocusedWorkspace.hpp"
#include "Session/ReadingPosition.hpp"
#include "Session/SidebarState.hpp"
#include "WindowFixture.hpp"

#include <gtest/gtest.h>

namespace tolm::session {
namespace {

class WindowCommandsTests : public WindowFixture {
protected:
    // The application must be launched before a window can be opened, and the window is taken
    // last, once the files exist.
    void SetUp() override
    {
        WindowFixture::SetUp();
        launch();
        w1 = files.makeFolder("w1");
        w2 = files.makeFolder("w2");
        doc = files.write("w1/notes/doc.md", "# Doc\n\n## Part\n");
        other = files.write("w2/other.md", "# Other\n");
        window = &openWindow();
    }

    // Lists w1 with a scanned, empty tree and w2 with none, as if its scan were still running. The
    // folder list and the folder services are separate fakes, so both have to be given the same
    // roots.
    void listBothFolders()
    {
        window->folders.folders = {{w1, workspace::FileNode{}}, {w2, std::nullopt}};
        window->folderServices->roots = {w1, w2};
    }

    // Opens a document as if chosen in the sidebar and waits for it. The usage events are emptied
    // at the end, so a test sees only those of the command it runs next.
    void open(const std::filesystem::path& url)
    {
        window->session->documentOpener().openDocument(url, true, std::nullopt, false, std::string("sidebar"));
        finishLoads();
        usage.events.clear();
    }

    WorkspaceSession& session() { return *window->session; }
    WindowCommands& commands() { return *window->commands; }

    std::filesystem::path w1, w2, doc, other;
    Window* window = nullptr;
};

TEST_F(WindowCommandsTests, TheSidebarTogglesOnlyWithSomethingListedAndOutsideFocusMode)
{
    // Nothing is listed yet, so the toggle has no effect and the sidebar stays as it was.
    commands().toggleSidebar();
    EXPECT_TRUE(session().sidebarState().showSidebar.get());
    listBothFolders();
    session().focusMode.set(true);
    commands().toggleSidebar();
    EXPECT_TRUE(session().sidebarState().showSidebar.get());
    // A refused toggle records no usage either.
    EXPECT_TRUE(usage.events.empty());

    session().focusMode.set(false);
    commands().toggleSidebar();
    commands().toggleSidebar();
    // Two toggles end where they began, so the events below are what proves that both took effect.
    EXPECT_TRUE(session().sidebarState().showSidebar.get());
    EXPECT_EQ(usage.events, (std::vector<std::string>{"featureUsed sidebar hidden unknown",
                                                      "featureUsed sidebar shown unknown"}));

    usage.events.clear();
    commands().toggleFocusMode();
    commands().toggleFocusMode();
    EXPECT_EQ(usage.events, (std::vector<std::string>{"featureUsed focus entered unknown",
                                                      "featureUsed focus exited unknown"}));
}

TEST_F(WindowCommandsTests, FolderPanelsStartInTheSelectedFolderElseTheirOwnEndOfTheList)
{
    listBothFolders();
    // No document is open and no folder is selected: Open Folder falls back to the first listed
    // folder and Add Folder to the last.
    commands().presentOpenFolderPanel(std::nullopt, std::nullopt, std::nullopt);
    commands().presentAddFolderPanel();
    commands().presentOpenFilePanel(std::nullopt, std::nullopt, std::nullopt);
    ASSERT_EQ(window->display.panels.size(), 3u);
    EXPECT_EQ(window->display.panels[0].request.startFolder, w1);
    EXPECT_EQ(window->display.panels[0].request.title, "Open Folder");
    EXPECT_FALSE(window->display.panels[0].request.choosesFiles);
    EXPECT_EQ(window->display.panels[1].request.startFolder, w2);
    EXPECT_EQ(window->display.panels[1].request.title, "Add Folder");
    // The file panel never takes a start folder from the window.
    EXPECT_EQ(window->display.panels[2].request.startFolder, std::nullopt);
    EXPECT_EQ(window->display.panels[2].request.title, "Open Markdown File");
    EXPECT_TRUE(window->display.panels[2].request.choosesFiles);

    window->display.panels.clear();
    // With other.md open and no folder selected, Open Folder starts in w2, where that document
    // lies.
    open(other);
    commands().presentOpenFolderPanel(std::nullopt, std::nullopt, std::nullopt);
    // A selected folder wins over the document's folder, and for Add Folder over the end of the
    // list.
    session().sidebarState().selectedFolderPath.set(w1.string());
    commands().presentOpenFolderPanel(std::nullopt, std::nullopt, std::nullopt);
    commands().presentAddFolderPanel();
    // A start folder passed in wins even over the selected one, w1.
    commands().presentOpenFolderPanel("The last folder needs to be opened again before it can be restored.", w2,
                                      std::nullopt);
    ASSERT_EQ(window->display.panels.size(), 4u);
    EXPECT_EQ(window->display.panels[0].request.startFolder, w2);
    EXPECT_EQ(window->display.panels[1].request.startFolder, w1);
    EXPECT_EQ(window->display.panels[2].request.startFolder, w1);
    EXPECT_EQ(window->display.panels[3].request.startFolder, w2);
    EXPECT_EQ(window->display.panels[3].request.message,
              "The last folder needs to be opened again before it can be restored.");
}

TEST_F(WindowCommandsTests, AChosenFileOpensInAMainLoopTaskAndReplacesTheRecentItem)
{
    services->recents().record("old.md", "/gone/old.md", false, {});
    // The last argument names the recent item that the chosen file is to replace, here one whose
    // file is gone.
    commands().presentOpenFilePanel("Locate old.md", std::nullopt, std::string("/gone/old.md"));
    ASSERT_EQ(window->display.panels.size(), 1u);
    window->display.panels[0].chosen(doc);
    // The answer only posts a task, so nothing is open until the main loop has run it.
    EXPECT_EQ(shownDocument(*window), std::nullopt);
    scheduler.runPosted();
    finishLoads();
    EXPECT_EQ(shownDocument(*window), doc);
    EXPECT_EQ(window->session->usageSources.documentSource, "open_dialog");
    for (const auto& item : services->recents().items().get()) {
        EXPECT_NE(item.path, "/gone/old.md");
    }

    // A window closed before the answer ignores it.
    commands().presentOpenFolderPanel(std::nullopt, std::nullopt, std::nullopt);
    // Copied out first, because the panel that holds it goes away with the window.
    auto chosen = window->display.panels.back().chosen;
    // Destroys the window, so the window pointer must not be used from here on.
    windows.clear();
    chosen(w2);
    // The late answer must not even post a task, since that task would work on a window that no
    // longer exists.
    EXPECT_EQ(scheduler.runPosted(), 0u);
}

TEST_F(WindowCommandsTests, RevealingTheCurrentFileLeavesFocusModeAndSelectsIt)
{
    listBothFolders();
    // No document is open, so there is nothing to reveal.
    commands().revealCurrentFileInSidebar();
    open(doc);
    // The document is open but its folder's tree does not hold it yet, so there is still no row to
    // show.
    commands().revealCurrentFileInSidebar();
    EXPECT_TRUE(usage.events.empty());

    window->folders.treeFiles = {doc.string()};
    // Puts everything in the way that could hide the row: focus mode, a hidden sidebar, a filter
    // and another selection. Revealing has to clear them all.
    session().focusMode.set(true);
    session().sidebarState().showSidebar.set(false);
    session().sidebarState().sidebarQuery.set("filter");
    session().sidebarState().selectedFolderPath.set(w2.string());
    const auto token = session().sidebarState().sidebarRevealToken.get();
    commands().revealCurrentFileInSidebar();
    EXPECT_FALSE(session().focusMode.get());
    EXPECT_TRUE(session().sidebarState().showSidebar.get());
    EXPECT_EQ(session().sidebarState().sidebarQuery.get(), "");
    EXPECT_EQ(session().sidebarState().selectedFolderPath.get(), std::nullopt);
    EXPECT_EQ(session().sidebarState().selectedFilePath.get(), doc.string());
    // The token moves once for each reveal that goes through.
    EXPECT_EQ(session().sidebarState().sidebarRevealToken.get(), token + 1);
    EXPECT_EQ(window->folderServices->calls.back(), "expandAncestors " + doc.string());
    EXPECT_EQ(usage.events, std::vector<std::string>{"featureUsed sidebar current_file_revealed unknown"});

    commands().revealDocumentInFinder();
    EXPECT_EQ(window->display.revealed, std::vector<std::filesystem::path>{doc});
}

TEST_F(WindowCommandsTests, TheCurrentTreeIsTheScannedTreeOfTheDocumentsFolder)
{
    listBothFolders();
    EXPECT_EQ(commands().currentFileTree(), std::nullopt);
    open(doc);
    // The tree of w1 is empty but scanned, which is not the same as having no tree.
    EXPECT_EQ(commands().currentFileTree(), workspace::FileNode{});
    open(other);
    // Still being scanned.
    EXPECT_EQ(commands().currentFileTree(), std::nullopt);
}

TEST_F(WindowCommandsTests, ReloadAsksAboutADirtyDraftAndOtherwiseKeepsTheHeading)
{
    commands().reloadCommand();
    EXPECT_TRUE(usage.events.empty());

    open(doc);
    session().readingPosition().activeHeadingID.set("part");
    // The generation, heading and history are read before the reload for comparison. The
    // generation must grow while the other two stay, since reloading is not a navigation.
    const auto generation = session().document.get()->generation;
    const auto history = session().history.get();
    commands().reloadCommand();
    finishLoads();
    // Asserted before front, which is undefined on an empty vector.
    ASSERT_FALSE(usage.events.empty());
    EXPECT_EQ(usage.events.front(), "featureUsed reload manual_requested menu");
    EXPECT_EQ(session().document.get()->generation, generation + 1);
    EXPECT_EQ(session().readingPosition().activeHeadingID.get(), "part");
    EXPECT_EQ(session().history.get(), history);

    usage.events.clear();
    // Changes a copy and sets it back, because the session's document is replaced as a whole.
    auto dirty = *session().document.get();
    dirty.draft = "# Changed\n";
    dirty.isDirty = true;
    session().document.set(dirty);
    commands().reloadCommand();
    EXPECT_EQ(session().documentSaving().pendingAction.get(), PendingAction::reload());
    // Nothing is recorded while the question is open, so the usage counts only reloads that went
    // ahead.
    EXPECT_TRUE(usage.events.empty());
}

TEST_F(WindowCommandsTests, HelpOpensTheHelpDocumentOrSaysItIsMissing)
{
    // No help document is set yet. The failure shows as an alert and leaves the phase alone, so
    // the window does not turn into a failed open.
    commands().openHelp();
    ASSERT_TRUE(session().alert.get().has_value());
    EXPECT_EQ(session().alert.get()->title, "Help is unavailable");
    EXPECT_EQ(session().alert.get()->message, "The help document is missing from the application bundle.");
    EXPECT_EQ(session().phase.get(), SessionPhase::empty());

    // Set after the launch, so the command must look up the help document when it is called.
    helpDocument = files.write("help/en/TolmMarkdownHelp.md", "# Help\n");
    commands().openHelp();
    finishLoads();
    EXPECT_EQ(shownDocument(*window), helpDocument);
    EXPECT_EQ(session().usageSources.documentSource, "help");
}

TEST_F(WindowCommandsTests, TryAgainNeedsAFailedOpenWithARetryAddress)
{
    // The third field is the address to retry. Without one the command has nothing to open.
    session().phase.set(SessionPhase::failed(UserFacingError{"Failed", "No.", std::nullopt, false, false, false}));
    commands().retryFailedOpen();
    finishLoads();
    EXPECT_EQ(shownDocument(*window), std::nullopt);

    // Set so the check can show that a retry keeps the source of the first attempt.
    session().usageSources.documentSource = "recent";
    session().phase.set(SessionPhase::failed(UserFacingError{"Failed", "No.", doc, false, false, false}));
    commands().retryFailedOpen();
    finishLoads();
    EXPECT_EQ(shownDocument(*window), doc);
    EXPECT_EQ(session().usageSources.documentSource, "recent");
    // A retry that succeeds adds no entry to the history.
    EXPECT_FALSE(session().history.get().current.has_value());
}

TEST_F(WindowCommandsTests, BackAndForwardMoveTheHistoryBeforeOpening)
{
    int announced = 0;
    session().history.signalChanged().connect([&](const auto&) { ++announced; });
    commands().goBack();
    // Going back with an empty history still sets it, so it announces once although nothing moves
    // or opens.
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(shownDocument(*window), std::nullopt);

    open(doc);
    open(other);
    commands().goBack();
    // Checked before finishLoads: the position has moved while other.md is still being replaced.
    EXPECT_EQ(session().history.get().current->path, doc.string());
    finishLoads();
    EXPECT_EQ(shownDocument(*window), doc);
    EXPECT_EQ(session().usageSources.documentSource, "internal_link");
    commands().goForward();
    finishLoads();
    EXPECT_EQ(shownDocument(*window), other);

    // Held back by a dirty draft: the history keeps its new position.
    auto dirty = *session().document.get();
    dirty.isDirty = true;
    session().document.set(dirty);
    commands().goBack();
    finishLoads();
    // The position and the shown document differ here until the pending question is answered.
    EXPECT_EQ(session().history.get().current->path, doc.string());
    EXPECT_EQ(shownDocument(*window), other);
    ASSERT_TRUE(session().documentSaving().pendingAction.get().has_value());
}

TEST_F(WindowCommandsTests, TheFocusedWindowOpensAppLinksOnlyInItsAccessibleFolders)
{
    auto focus = std::make_shared<FocusedWorkspace>(session(), window->folders);
    services->setFocusedSession(focus);
    const std::string link = "tolmmarkdown://open?path=" + doc.string();
    // Arrives before the test has listed a folder or set didStart, so the link is refused.
    services->receiveAppURLs({link});
    finishLoads();
    EXPECT_EQ(shownDocument(*window), std::nullopt);

    // The third field says whether the folder is accessible. Being listed is not enough.
    window->folders.folders = {{w1, workspace::FileNode{}, false}};
    session().didStart.set(true);
    services->receiveAppURLs({link});
    finishLoads();
    EXPECT_EQ(shownDocument(*window), std::nullopt);

    window->folders.folders = {{w1, workspace::FileNode{}, true}};
    // The link is sent again with only the access changed, so access is what decides.
    services->receiveAppURLs({link});
    finishLoads();
    EXPECT_EQ(shownDocument(*window), doc);
    EXPECT_EQ(session().usageSources.documentSource, "url_scheme");
    EXPECT_EQ(session().history.get().current->path, doc.string());
    // The focused workspace reports the mode of the session it wraps.
    EXPECT_EQ(focus->usageWorkspaceMode(), session().usageWorkspaceMode());
}

} // namespace
} // namespace tolm::session
