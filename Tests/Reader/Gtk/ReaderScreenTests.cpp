/*
 * Runs the whole reading area against a session and a live web view, and checks which content it
 * shows: start screen, page, editor, diff, notices or diagram viewer. Tests change session state
 * or open a file, let the screen follow, then poll with a deadline, because the web process
 * answers in its own time. Page content is read back by script, which needs the page coordinator
 * to be ready first. The last tests add a contents panel that shares the session, so that a choice
 * there reaches the page through the reading position.
 */
#include "Reader/Gtk/ReaderScreenFixture.hpp"
#include "Session/ReadingPosition.hpp"

#include "Platform/ScopedSignalHandler.hpp"
#include "Reader/Gtk/OutlinePanel.hpp"
#include "Session/DocumentWatching.hpp"
#include "Session/FindAndReplace.hpp"

#include "Reader/Gtk/ReadingWebView.hpp"
#include "Reader/Gtk/ViewerShade.hpp"
#include "Session/SourceEditing.hpp"
#include "SourceEditor/DocumentCounts.hpp"
#include "Support/BlankFrames.hpp"
#include "Support/FileContents.hpp"
#include "Support/FrameWait.hpp"
#include "Support/PageScriptEvaluation.hpp"

#include <gtest/gtest.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

namespace tolm::reader {
namespace {

using session::DiskNotice;
using session::DocumentInteraction;
using session::SessionPhase;
using session::UserFacingError;

class ReaderScreenTest : public ReaderScreenFixture {};

TEST_F(ReaderScreenTest, ShowsTheStartScreenTheOpeningStateAndTheErrorScreenWithoutADocument)
{
    EXPECT_TRUE(until([&] { return shows("empty-library"); }));

    // The phase is set by hand, with no file behind it, so each state holds still while it is
    // checked.
    session().phase.set(SessionPhase::loading());
    EXPECT_TRUE(until([&] { return shows("reader-opening"); }));
    EXPECT_NE(test::findLabel(*screen, "Opening"), nullptr);
    EXPECT_FALSE(shows("reader-loading")) << "no capsule without a shown document";

    session().phase.set(SessionPhase::failed(UserFacingError{"Can't open notes.md", "It is gone.", std::nullopt}));
    EXPECT_TRUE(until([&] { return shows("error-state"); }));
    EXPECT_FALSE(shows("reader-error-banner")) << "the error screen, not the banner";
    EXPECT_NE(test::findLabel(*screen, "It is gone."), nullptr);
}

TEST_F(ReaderScreenTest, AWhiteSpaceDocumentShowsTheEmptyNoteWithItsName)
{
    // Line breaks and a tab only: the file is not zero bytes long, yet it counts as empty and gets
    // no web view.
    open("\n\n\n\t", "blank.md");
    EXPECT_TRUE(until([&] { return shows("reader-empty-name"); }));
    EXPECT_EQ(find<Gtk::Label>("reader-empty-name")->get_text(), "blank.md");
    EXPECT_NE(test::findLabel(*screen, "This document is empty."), nullptr);
    EXPECT_EQ(screen->readingWebView(), nullptr);
}

TEST_F(ReaderScreenTest, TheReadingPageHasItsCountUnlessInFocusModeAndSwitchesToTheEditorAndBack)
{
    // Counts every change of the current reading view. The total checked at the end is three: the
    // page on opening, no page once the editor is up, and the page again. The editing preview adds
    // none.
    int viewChanges = 0;
    screen->signalReadingViewChanged().connect([&] { ++viewChanges; });
    open("# Title\n\nOne two three.\n");
    ASSERT_NE(screen->readingWebView(), nullptr);
    EXPECT_EQ(viewChanges, 1);
    EXPECT_TRUE(until([&] { return shows("reader-surface") && shows("source-measure"); }));
    // The expected text is computed from the Markdown source, so marks such as the heading sign go
    // into the count just as they do in the editor's own function.
    EXPECT_EQ(find<Gtk::Label>("source-measure")->get_text().raw(),
              editor::DocumentCounts::text("# Title\n\nOne two three.\n"));

    session().focusMode.set(true);
    EXPECT_TRUE(until([&] { return !shows("source-measure"); }));
    session().focusMode.set(false);
    EXPECT_TRUE(until([&] { return shows("source-measure"); }));

    // Marked on the object, not known by its address: a new view may take the old one's memory.
    GtkWidget* webView = GTK_WIDGET(screen->readingWebView()->webView());
    g_object_set_data(G_OBJECT(webView), "first-page", GINT_TO_POINTER(1));
    // A web view mapped again draws nothing until its web process sends a
    // frame: the page coming back would be blank for a moment.
    int unmaps = 0;
    // The swapped connection passes the user data as the first argument, which lets a captureless
    // lambda take the counter directly.
    platform::ScopedSignalHandler unmapped = platform::ScopedSignalHandler::connect(
        webView, "unmap", G_CALLBACK(+[](int* count) { ++*count; }), &unmaps, G_CONNECT_SWAPPED);
    session().sourceEditing().toggleEditing();
    EXPECT_TRUE(until([&] { return shows("source-editor-pane"); }));
    EXPECT_EQ(screen->readingWebView(), nullptr) << "the editor replaces the page";
    EXPECT_FALSE(shows("reader-surface"));
    // The page stays mapped beneath the editor, so being covered is not enough: without these two
    // settings it could still take clicks or be reached by Tab.
    EXPECT_FALSE(find("reader")->get_can_target()) << "the page kept under the editor takes no clicks";
    EXPECT_FALSE(find("reader")->get_can_focus());
    // The session holds the editor's bridge weakly; an expired pointer would mean that nobody
    // keeps it alive and that session commands could not reach the editor.
    EXPECT_FALSE(session().sourceEditing().sourceEditor.expired()) << "the editor's bridge reaches the session";

    session().sourceEditing().toggleEditingPreview();
    EXPECT_TRUE(until([&] { return shows("editing-preview") && shows("source-editor-pane"); }));
    // The split shares its width: a preview squeezed to nothing would show nothing.
    EXPECT_TRUE(until([&] {
        const int split = find("editing-split")->get_width();
        // Allows a tenth of the split's width either way, for the divider and rounding. In a split
        // 900 wide, half is 450 and widths from 361 to 539 pass.
        return split > 0 && std::abs(find("editing-preview")->get_width() - split / 2) < split / 10;
    })) << find("editing-preview")->get_width()
        << " of " << find("editing-split")->get_width();

    session().sourceEditing().toggleEditing();
    EXPECT_TRUE(until([&] { return shows("reader-surface"); }));
    EXPECT_NE(screen->readingWebView(), nullptr);
    EXPECT_NE(g_object_get_data(G_OBJECT(screen->readingWebView()->webView()), "first-page"), nullptr)
        << "back from editing, the same view shows its page at once";
    EXPECT_EQ(unmaps, 0) << "the page stayed mapped under the editor";
    // Disconnected before the test ends, because TearDown empties the window and unmaps the view
    // when the counter on this stack is already gone.
    unmapped.disconnect();
    EXPECT_TRUE(find("reader")->get_can_target());
    EXPECT_EQ(viewChanges, 3);
}

TEST_F(ReaderScreenTest, APreviewAskedForWithTheEditorHasHalfTheWidth)
{
    open("# Title\n\nOne two three.\n");
    // Both before the screen follows: the split is made with the preview in
    // it, before it has a width.
    session().sourceEditing().toggleEditing();
    session().sourceEditing().toggleEditingPreview();
    EXPECT_TRUE(until([&] {
        auto* split = find("editing-split");
        auto* preview = find("editing-preview");
        // The screen may not have built either widget at the first polls, so both are checked for
        // null before their widths are read.
        return split != nullptr && preview != nullptr && split->get_width() > 0 &&
               std::abs(preview->get_width() - split->get_width() / 2) < split->get_width() / 10;
    }));
}

TEST_F(ReaderScreenTest, AnEditTypedAndSavedReachesTheFileAndTheReadingPage)
{
    open("# Before\n\nText.\n");
    session().sourceEditing().toggleEditing();
    ASSERT_TRUE(until([&] { return shows("source-editor"); }));

    // Typed as a user types: at the cursor, through the buffer's interactive insert.
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(find("source-editor")->gobj()));
    GtkTextIter iter;
    // Offset 2 lies just after "# ", so the typed text lands inside the heading and the page's h1
    // can show it later.
    gtk_text_buffer_get_iter_at_offset(buffer, &iter, 2);
    gtk_text_buffer_place_cursor(buffer, &iter);
    gtk_text_buffer_insert_interactive_at_cursor(buffer, "Now ", -1, TRUE);
    const std::string edited = "# Now Before\n\nText.\n";
    // The save must wait for the draft: until the edit has travelled from the buffer to the
    // session, saving would write the old text.
    ASSERT_TRUE(until([&] { return session().document.get() && session().document.get()->draft == edited; }));

    ASSERT_TRUE(saveNow());
    // Read from the disk, not the session, so that a save which only updated the state in memory
    // would fail here.
    EXPECT_EQ(test::fileContents(files.path() / "notes.md"), edited);

    session().sourceEditing().toggleEditing();
    ASSERT_TRUE(until([&] {
        auto* view = screen->readingWebView();
        // A view alone is not enough. Before the coordinator is ready, a script could run against
        // a page without the new article.
        return view != nullptr && view->coordinator().state() == ReadingPageCoordinator::PageState::ready;
    }));
    EXPECT_EQ(test::evaluateInPage(screen->readingWebView()->webView(), "document.querySelector('h1').textContent",
                                   kDeadline),
              ScriptResult{std::string("Now Before")});
}

TEST_F(ReaderScreenTest, AFileRewrittenInABurstKeepsItsWebViewAndEndsOnTheLastText)
{
    open("# One\n\nText.\n");
    const auto ready = [&] {
        auto* view = screen->readingWebView();
        return view != nullptr && view->coordinator().state() == ReadingPageCoordinator::PageState::ready;
    };
    ASSERT_TRUE(until(ready));
    // The mark lives on the web view object itself, so it survives a reload but not a replacement
    // by a new view.
    g_object_set_data(G_OBJECT(screen->readingWebView()->webView()), "first-page", GINT_TO_POINTER(1));

    // A writer that truncates before it writes can be read in between: an
    // empty file shows the empty note for a moment.
    for (const char* text : {"", "# Two\n", "", "# Three\n\nText.\n"}) {
        const auto path = write("notes.md", text);
        // Reopens the same path after each write. Both empty texts take the page off the screen in
        // favour of the empty note, which is when a view could be dropped and made anew.
        openAndFinish(path, false, std::nullopt, true, std::nullopt);
        screen->refreshNow();
    }
    ASSERT_TRUE(until(ready));
    EXPECT_EQ(test::evaluateInPage(screen->readingWebView()->webView(), "document.querySelector('h1').textContent",
                                   kDeadline),
              ScriptResult{std::string("Three")});
    EXPECT_NE(g_object_get_data(G_OBJECT(screen->readingWebView()->webView()), "first-page"), nullptr)
        << "the same view, so the same web process, shows every reload";
}

// Back from the editor with the text as it was, then straight to another
// document, which replaces the article in place: every frame between the
// choice and the new page on screen shows a page, the old one or the new.
TEST_F(ReaderScreenTest, AnotherDocumentChosenRightAfterTheEditorNeverShowsAnEmptyPage)
{
    // The documents share their shape and differ in the title. Twelve sections with lists and code
    // make a page that takes real work to render, so there is time for a blank frame to show up.
    const auto document = [](int number) {
        std::string markdown = "# Document " + std::to_string(number) + "\n\n";
        for (int section = 0; section < 12; ++section) {
            markdown += "## Section " + std::to_string(section) + "\n\nA paragraph of text, long enough to fill a line" +
                        " or two of the page.\n\n- an item\n- another item\n\n```cpp\nint value = 1;\n```\n\n";
        }
        return markdown;
    };
    // The web views' cell: the edge scroller over an empty page is no page.
    const auto pages = [&]() -> GtkWidget* {
        // Looked up again on each call and null while the editor is up, since the current view
        // comes and goes during the test.
        auto* view = screen->readingWebView();
        return view != nullptr ? test::findByName(*Glib::wrap(view->widget()), "reader-pages")->gobj() : nullptr;
    };
    const auto onScreen = [&](const std::string& pageID) {
        auto* view = screen->readingWebView();
        // The cheap checks come first, as waiting for a frame spins the main loop. An empty
        // `pageID` accepts whatever page is loaded; the ID of an earlier page accepts only a
        // different one, so the old page cannot pass for the new.
        return view != nullptr && view->coordinator().state() == ReadingPageCoordinator::PageState::ready &&
               view->coordinator().pageID() != pageID && test::waitForFrame(pages()) &&
               !test::drawsBlank(pages());
    };
    open(document(0), "doc-0.md");
    ASSERT_TRUE(until([&] { return onScreen(""); }));
    int frames = 0;
    int blank = 0;
    // Each round starts from the document the last one left, so every switch is from one full page
    // to another.
    for (int number = 1; number <= 6; ++number) {
        SCOPED_TRACE(number);
        session().sourceEditing().toggleEditing();
        ASSERT_TRUE(until([&] { return shows("source-editor-pane"); }));
        session().sourceEditing().toggleEditing();
        // The old page must be drawn again before counting starts; otherwise frames from leaving
        // the editor would be mixed with those of the switch.
        ASSERT_TRUE(until([&] { return onScreen(""); }));
        const std::string before = screen->readingWebView()->coordinator().pageID();
        // Counting starts before the document is opened, so the gap between the two pages is
        // included. The cell is passed as a function so that it can be looked up afresh for the
        // frames.
        test::BlankFrames seen(GTK_WIDGET(window->gobj()), pages);
        open(document(number), "doc-" + std::to_string(number) + ".md");
        ASSERT_TRUE(until([&] { return onScreen(before); }));
        frames += seen.frames();
        blank += seen.blank();
    }
    // With no frames seen, a blank count of zero would prove nothing.
    EXPECT_GT(frames, 0);
    EXPECT_EQ(blank, 0) << "of " << frames << " frames";
}

TEST_F(ReaderScreenTest, TheFindCountOfThePageReachesTheSession)
{
    open("# Cats\n\ncat and cat\n");
    // This local hides the fixture's find() for the rest of the test, so widgets cannot be looked
    // up by name below without qualifying the call.
    session::FindAndReplace& find = session().findAndReplace();
    find.showFindBar();
    find.updateFindQuery("cat");
    screen->refreshNow();
    // Every request has a token, and the page's answer carries it back. Equal tokens mean the
    // count belongs to the latest request and not to an earlier one.
    EXPECT_TRUE(until([&] { return find.renderedFindToken.get() == find.findToken.get(); }));
    EXPECT_EQ(find.findMatchCount(), 3) << "the first answer is the loaded page's";
}

TEST_F(ReaderScreenTest, StepsThroughTheMatchesAndCountsAgainOnTheNextDocument)
{
    open("# Dogs\n\ndog\n");
    session::FindAndReplace& find = session().findAndReplace();
    const auto answered = [&] { return find.renderedFindToken.get() == find.findToken.get(); };
    find.showFindBar();
    find.updateFindQuery("cat");
    screen->refreshNow();
    ASSERT_TRUE(until(answered));
    // An answer of no matches still counts as an answer, so zero here is the page's result and not
    // a missing one.
    EXPECT_EQ(find.findMatchCount(), 0);

    open("# Cats\n\ncat and cat\n", "cats.md");
    // Equal tokens are not enough here: they may still match from the first document's answer,
    // with its count of zero. Only the count of three shows that the new page was searched.
    EXPECT_TRUE(until([&] { return answered() && find.findMatchCount() == 3; }))
        << "the same query, found on the new page";
    // Moves from the first match to the second. The script below writes one letter per mark, C for
    // the current one, so three matches with the middle one current read "mCm".
    find.stepFindMatch(1);
    screen->refreshNow();
    ASSERT_TRUE(until(answered));
    EXPECT_EQ(find.findMatchCount(), 3);
    EXPECT_EQ(test::evaluateInPage(screen->readingWebView()->webView(),
                                   "Array.from(document.querySelectorAll('mark.tolm-find'))"
                                   ".map((mark) => mark.classList.contains('current') ? 'C' : 'm').join('')",
                                   kDeadline),
              ScriptResult{std::string("mCm")});
}

TEST_F(ReaderScreenTest, AQueryTypedLetterByLetterIsCountedOnAPageOfThousandsOfMatches)
{
    // One paragraph in which every word starts with the query's first letters:
    // each letter marks thousands of words and takes the last letter's marks away.
    std::string text = "# Words\n\n";
    // 40 lines of 120 words make 4,800 words, and "w" marks every one. Single line breaks keep
    // them in one paragraph. "word1" still fits 31 words a line: word1, word10 to word19 and
    // word100 to word119.
    for (int line = 0; line < 40; ++line) {
        for (int word = 0; word < 120; ++word) {
            text += "word" + std::to_string(word) + " ";
        }
        text += "\n";
    }
    open(text);
    session::FindAndReplace& find = session().findAndReplace();
    find.showFindBar();
    for (const std::string query : {"w", "wo", "word", "word1", "word11"}) {
        find.updateFindQuery(query);
        screen->refreshNow();
        // Waits for each answer before the next letter, under a tighter deadline than the
        // fixture's own, so one slow query fails by itself and is named in the message.
        ASSERT_TRUE(
            until([&] { return find.renderedFindToken.get() == find.findToken.get(); }, std::chrono::seconds{20}))
            << "the page never answered \"" << query << "\"";
    }
    EXPECT_EQ(find.findMatchCount(), 40 * 11) << "word11 and word110 to word119 on each line";
}

TEST_F(ReaderScreenTest, TheDiskNoticeTakesTheBannerSlotBeforeAFailedReload)
{
    open("text");
    // The failure is set while a document is open, as after a failed reload, which is why a banner
    // appears and not the error screen.
    session().phase.set(
        SessionPhase::failed(UserFacingError{"Can't reload notes.md", "Permission denied.", std::nullopt}));
    EXPECT_TRUE(until([&] { return shows("reader-error-banner"); }));
    EXPECT_TRUE(shows("reader-surface")) << "the document stays";
    EXPECT_NE(test::findLabel(*screen, "Permission denied."), nullptr);

    // The phase is still failed at this point. The error banner goes because the notice outranks
    // it, not because the error was cleared.
    session().documentWatching().diskNotice.set(DiskNotice::changed("notes.md"));
    EXPECT_TRUE(until([&] { return shows("external-changed"); }));
    EXPECT_FALSE(shows("reader-error-banner"));
}

TEST_F(ReaderScreenTest, AChangedNoticeFocusesReloadAndDismissClearsIt)
{
    open("text");
    session().documentWatching().diskNotice.set(DiskNotice::changed("notes.md"));
    ASSERT_TRUE(until([&] { return shows("external-changed"); }));
    auto* banner = find("external-changed");
    EXPECT_NE(test::findLabel(*banner, "notes.md changed on disk. You can reload it."), nullptr);
    EXPECT_EQ(test::shownButtonLabels(*banner), (std::vector<std::string>{"Reload", "Dismiss"}));
    // Focus is waited for separately, as it can arrive after the banner is already drawn.
    EXPECT_TRUE(until([&] { return focusIsIn(*test::findButton(*banner, "Reload")); }));

    test::click(test::findButton(*banner, "Dismiss"));
    EXPECT_EQ(session().documentWatching().diskNotice.get(), std::nullopt);
    // Dismissing clears the notice in the session at once, but the banner leaves the screen only
    // when the screen follows.
    EXPECT_TRUE(until([&] { return find("external-changed") == nullptr; }));
}

TEST_F(ReaderScreenTest, AConflictShowsAndHidesTheDiffAndANewNoticeTakesFocus)
{
    open("same\nmine\n");
    session().sourceEditing().toggleEditing();
    session().sourceEditing().updateDraft("same\nmine edited\n");
    session().sourceEditing().interaction.set(DocumentInteraction::externalChange);
    session().documentWatching().diskSnapshot = "same\ntheirs\n";
    // The notice goes last, so that the draft and the disk's text are both in place when the
    // banner and its diff are built from them.
    session().documentWatching().diskNotice.set(DiskNotice::conflict("notes.md"));
    ASSERT_TRUE(until([&] { return shows("external-conflict") && shows("source-editor-pane"); }));
    auto* banner = find("external-conflict");
    EXPECT_EQ(test::shownButtonLabels(*banner),
              (std::vector<std::string>{"Show Changes", "Keep Edits", "Reload from Disk"}));
    EXPECT_TRUE(until([&] { return focusIsIn(*test::findButton(*banner, "Show Changes")); }));

    // Earlier steps may have recorded events of their own; clearing them lets the comparison below
    // demand exactly one.
    usage.events.clear();
    test::click(test::findButton(*banner, "Show Changes"));
    ASSERT_TRUE(until([&] { return shows("external-diff"); }));
    EXPECT_FALSE(shows("source-editor-pane"));
    // The same banner stays up and only its button changes, so the pointer taken before the click
    // is still good here.
    EXPECT_NE(test::findButton(*banner, "Hide Changes"), nullptr);
    EXPECT_EQ(usage.events, (std::vector<std::string>{
                                "featureUsed conflict resolution_selected unknown resolution=show_changes"}));

    // The edited line is struck through; the disk's line has the accent bar.
    auto* diff = find("external-diff");
    auto* removed = test::findByName<Gtk::Label>(*diff, "diff-removed");
    ASSERT_NE(removed, nullptr);
    EXPECT_EQ(removed->get_text(), "mine edited");
    auto* attributes = gtk_label_get_attributes(removed->gobj());
    ASSERT_NE(attributes, nullptr);
    // The line through the text is an attribute of the label and not part of its string, so it is
    // looked for in the attribute list's text form.
    EXPECT_NE(std::string(pango_attr_list_to_string(attributes)).find("strikethrough true"), std::string::npos);
    auto* added = test::findByName<Gtk::Label>(*diff, "diff-added");
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->get_text(), "theirs");
    // The bar is a sibling of the text in the line's row, so it is searched for from the label's
    // parent.
    EXPECT_NE(test::findByName(*added->get_parent(), "diff-added-bar"), nullptr);
    // The line both texts share must have no bar, which shows that the bar marks added lines and
    // is not drawn on every row.
    EXPECT_EQ(test::findByName(*test::findByName<Gtk::Label>(*diff, "diff-unchanged")->get_parent(),
                               "diff-added-bar"),
              nullptr);

    test::click(test::findButton(*banner, "Hide Changes"));
    EXPECT_TRUE(until([&] { return shows("source-editor-pane") && !shows("external-diff"); }));
    EXPECT_EQ(usage.events.back(), "featureUsed conflict resolution_selected unknown resolution=hide_changes");

    // Another kind of notice replaces the conflict while its buttons may still hold the focus; the
    // new banner has to take it over.
    session().documentWatching().diskNotice.set(DiskNotice::changed("notes.md"));
    ASSERT_TRUE(until([&] { return shows("external-changed"); }));
    EXPECT_TRUE(until([&] { return focusIsIn(*test::findButton(*find("external-changed"), "Reload")); }));
}

TEST_F(ReaderScreenTest, TheDiagramViewerHidesAndDimsTheControlsAndANewDocumentResetsIt)
{
    open("text");
    session().findAndReplace().showFindBar();
    screen->refreshNow();
    ASSERT_TRUE(until([&] { return shows("find-bar"); }));
    auto* findBar = find("find-bar");
    auto* footer = find("source-measure");
    auto* findSlot = findBar->get_parent();
    // The find bar sits in a slot and the slot directly in the shade. Casting to a reference
    // throws if that nesting changes, so the test fails here and not on a null pointer later.
    auto& shade = dynamic_cast<ViewerShade&>(*findSlot->get_parent());

    screen->setMermaidViewerPhase(MermaidViewerPhase::presented);
    // Opacity alone would leave the controls usable: without the other two settings an unseen
    // button could still take clicks or keys.
    for (auto* control : {findSlot, footer}) {
        EXPECT_EQ(control->get_opacity(), 0);
        EXPECT_FALSE(control->get_can_target());
        EXPECT_FALSE(control->get_sensitive());
    }
    EXPECT_TRUE(shade.scrim().has_css_class("presented"));

    // The scrim changes its look while the viewer leaves, but the controls must wait until it has
    // closed, or they would show through the closing viewer.
    screen->setMermaidViewerPhase(MermaidViewerPhase::dismissing);
    EXPECT_TRUE(shade.scrim().has_css_class("dismissing"));
    EXPECT_EQ(footer->get_opacity(), 0) << "the controls stay hidden while the viewer goes";

    // Presented again, so that opening the document has a viewer to reset and not one already on
    // its way out.
    screen->setMermaidViewerPhase(MermaidViewerPhase::presented);
    open("other text", "other.md");
    EXPECT_EQ(screen->mermaidViewerPhase(), MermaidViewerPhase::closed);
    EXPECT_FALSE(shade.scrim().has_css_class("presented"));
    EXPECT_EQ(findSlot->get_opacity(), 1);
}

// A long document whose last headings the page cannot bring to its top, with
// its contents in a window of their own.
class ContentsTest : public ReaderScreenTest {
protected:
    // Sixty paragraphs push the last two headings far below the fold, and too little text follows
    // them to let the page scroll either one to the top.
    void SetUp() override
    {
        ReaderScreenTest::SetUp();
        std::string text = "# Start\n\n";
        for (int line = 0; line < 60; ++line) {
            text += "Line " + std::to_string(line) + " of the first part.\n\n";
        }
        text += "## Near the End\n\nA short part.\n\n## Last\n\nThe end.\n";
        open(text);
        ASSERT_TRUE(until([&] {
            auto* view = screen->readingWebView();
            return view != nullptr && view->coordinator().state() == ReadingPageCoordinator::PageState::ready;
        }));
        // The panel gets the same reading position, links and scheduler as the session behind the
        // screen, which is the only connection between the two windows.
        contents = std::make_unique<OutlinePanel>(session().document, session().readingPosition(),
                                                  session().internalLinks(), scheduler);
        contentsWindow.set_child(*contents);
        contentsWindow.present();
    }

    // The contents go before the session they show.
    void TearDown() override
    {
        // The window is a member and outlives the panel, so it lets go of its child before the
        // panel is deleted.
        contentsWindow.unset_child();
        contents.reset();
        ReaderScreenTest::TearDown();
    }

    reader::ScriptResult evaluate(const std::string& script)
    {
        // Blocks until the page has answered or the deadline passes, and needs a current web view:
        // it must not be called while the editor is up.
        return test::evaluateInPage(screen->readingWebView()->webView(), script, kDeadline);
    }

    // Scrolled by hand, the page's position names the current heading.
    bool scrollToTheTop()
    {
        // The trailing 0 gives the script a plain number as its result, as scrollTo itself returns
        // nothing. The wait that follows is for the heading to come back to the session from the
        // page.
        evaluate("window.scrollTo(0, 0); 0");
        return until(
            [&] { return session().readingPosition().activeHeadingID.get() == std::optional<std::string>("start"); });
    }

    void choose(const std::string& heading)
    {
        auto* label = test::findLabel(*contents, heading);
        // A failed assertion leaves only this helper and not the calling test, which goes on and
        // then fails at its own next wait.
        ASSERT_NE(label, nullptr);
        auto* button = dynamic_cast<Gtk::Button*>(label->get_parent());
        ASSERT_NE(button, nullptr);
        button->activate();
        // Makes the screen pick up the new reading position now, so the scroll is under way when
        // this returns.
        screen->refreshNow();
    }

    Gtk::Window contentsWindow;
    std::unique_ptr<OutlinePanel> contents;
};

TEST_F(ContentsTest, AHeadingChosenInTheContentsStaysCurrentWhereThePageCannotBringItToTheTop)
{
    // Both headings leave the page at the same resting place, its end, so the position alone
    // cannot tell them apart and only the choice can.
    for (const char* heading : {"Near the End", "Last"}) {
        SCOPED_TRACE(heading);
        // Starts each round from the top, so neither the last round's scroll position nor its
        // heading can satisfy the checks.
        ASSERT_TRUE(scrollToTheTop());
        choose(heading);
        // The page comes to rest at its end and reports where it is; any
        // heading report of that moment comes before the next answer.
        ASSERT_TRUE(until([&] { return session().readingPosition().pendingFraction.get().value_or(0) > 0.99; }));
        // A round trip to the page used only for its order: once this answer is back, any heading
        // the page reported on coming to rest has arrived as well and could have overwritten the
        // choice.
        evaluate("0");
        const std::string id = heading == std::string("Last") ? "last" : "near-the-end";
        EXPECT_EQ(session().readingPosition().activeHeadingID.get(), std::optional<std::string>(id));
    }
}

// The reader scrolls elsewhere while the page is still on its way to the
// chosen heading, and stops there: where they stopped names the heading.
TEST_F(ContentsTest, AReaderWhoScrollsAwayBeforeThePageReachesTheChosenHeadingGetsTheHeadingTheyAreAt)
{
    // The page is still at its top from SetUp, so this choice has the whole document to travel.
    choose("Last");
    // Any fraction above zero shows that the page has set off. Waiting for the end, as the test
    // above does, would let the chosen heading be reached.
    ASSERT_TRUE(until([&] { return session().readingPosition().pendingFraction.get().value_or(0) > 0; }));
    // Succeeds only if the heading becomes "start" again: the choice must not hold the current
    // heading once the reader has scrolled away from it.
    EXPECT_TRUE(scrollToTheTop());
}

} // namespace
} // namespace tolm::reader
