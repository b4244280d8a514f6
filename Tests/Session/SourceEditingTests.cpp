/*
 * Follows a document through source editing: entering and leaving, drafts, disk conflicts,
 * formatting, preview syncing, copying, and undo. The fixture opens one Markdown file and offers a
 * fake editor bridge, which the session uses once it is set as sourceEditor. With the bridge,
 * edits and scrolls are recorded on the fake; without it, an edit goes to the draft and to the
 * session's own undo history. Positions are UTF-16 offsets into the shared text, so the numbers in
 * the tests depend on that text staying as it is.
 */
#include "Session/DocumentSaving.hpp"
#include "Session/DocumentWatching.hpp"
#include "Session/EditingPreview.hpp"
#include "Session/FindAndReplace.hpp"
#include "Session/ReadingPosition.hpp"
#include "Session/SessionFixture.hpp"
#include "Session/SourceEditing.hpp"
#include "Support/FakeSourceEditorBridge.hpp"

#include <gtest/gtest.h>

namespace tolm::session {
namespace {

namespace fs = std::filesystem;

class SourceEditingTest : public SessionFixture {
protected:
    // The base fixture must be set up before a file can be written and opened. The bridge gets the
    // same text as the file, so that selections set on it mean the same place in the document.
    void SetUp() override
    {
        SessionFixture::SetUp();
        file = write("notes.md", kText);
        openAndFinish(file);
        bridge->currentText = kText;
    }

    // Enters editing and then registers the bridge as the live editor. Tests that call
    // toggleEditing alone run without an editor.
    void startEditing()
    {
        session().sourceEditing().toggleEditing();
        session().sourceEditing().sourceEditor = bridge;
    }

    // Lines start at offsets 0, 11, 17, 22 and 29, and the text is 34 units long. The caret and
    // range numbers in the tests are counted from these.
    static constexpr const char* kText = "Intro line\n# One\nbody\n## Two\nmore\n";
    fs::path file;
    std::shared_ptr<test::FakeSourceEditorBridge> bridge = std::make_shared<test::FakeSourceEditorBridge>();
};

TEST_F(SourceEditingTest, EnteringEditingWithTheFindBarOpenCountsAfresh)
{
    session().findAndReplace().showFindBar();
    session().findAndReplace().findIndex.set(2);
    session().findAndReplace().renderedFindCount.set(5);
    // Makes the count of 5 look current by giving it the present find token, so the test can see
    // it being discarded.
    session().findAndReplace().renderedFindToken.set(session().findAndReplace().findToken.get());
    const auto token = session().findAndReplace().findToken.get();
    session().sourceEditing().toggleEditing();
    EXPECT_EQ(session().sourceEditing().interaction.get(), DocumentInteraction::editing);
    EXPECT_TRUE(session().findAndReplace().findBarVisible.get());
    EXPECT_EQ(session().findAndReplace().findIndex.get(), 0);
    // The rendered token returns to -1, the value a new session starts with, and the find token
    // moves on. A count made for the reading view can then no longer pass as the count for the
    // source text.
    EXPECT_EQ(session().findAndReplace().renderedFindToken.get(), -1);
    EXPECT_EQ(session().findAndReplace().findToken.get(), token + 1);
    EXPECT_EQ(session().document.get()->draft, kText);
}

TEST_F(SourceEditingTest, LeavingEditingReturnsToWhatTheFindBarSays)
{
    // Both passes use one session. The first ends in reading, so the second can open the find bar
    // and enter editing again.
    for (const bool findBar : {false, true}) {
        if (findBar) session().findAndReplace().showFindBar();
        startEditing();
        session().sourceEditing().toggleEditing();
        EXPECT_EQ(session().sourceEditing().interaction.get(),
                  findBar ? DocumentInteraction::searching : DocumentInteraction::reading);
        // The draft was never changed, so leaving drops it without asking.
        EXPECT_FALSE(session().document.get()->draft);
    }
}

TEST_F(SourceEditingTest, LeavingADirtyDraftAsksAndRemembersThePosition)
{
    startEditing();
    session().sourceEditing().updateDraft(std::string(kText) + "new\n");
    bridge->currentSelection = {20, 0};  // in "body", below "# One"
    session().sourceEditing().toggleEditing();
    // Leaving waits for an answer: the draft and the editing state stay. The selection and heading
    // are nevertheless stored at once, before the user has decided.
    EXPECT_EQ(session().documentSaving().pendingAction.get(), PendingAction::stopEditing());
    EXPECT_EQ(session().sourceEditing().interaction.get(), DocumentInteraction::editing);
    EXPECT_TRUE(session().document.get()->draft);
    EXPECT_EQ(session().sourceEditing().editingSelection.get(), (editor::UTF16Range{20, 0}));
    EXPECT_EQ(session().readingPosition().activeHeadingID.get(), "one");
}

TEST_F(SourceEditingTest, TheReadingPositionFollowsTheCaretsHeading)
{
    // Offset 11 is the first character of "# One". Offset 28 is the end of the "## Two" line,
    // which starts at 22, so a caret there still belongs to that heading.
    const struct {
        std::int64_t caret;
        std::optional<std::string> heading;
    } cases[] = {
        {0, std::nullopt},  // above the first heading: left where it was
        {11, "one"},        // on the heading's own line
        {28, "two"},
    };
    for (const auto& c : cases) {
        // Cleared for each case, because a caret above the first heading leaves the old value in
        // place and would otherwise show the previous case's heading.
        session().readingPosition().activeHeadingID.set(std::nullopt);
        startEditing();
        bridge->currentSelection = {c.caret, 0};
        // Read after entering and before leaving, so that the difference counts only the scroll
        // requested by leaving.
        const auto scroll = session().readingPosition().scrollToken.get();
        session().sourceEditing().toggleEditing();
        EXPECT_EQ(session().readingPosition().activeHeadingID.get(), c.heading) << c.caret;
        EXPECT_EQ(session().readingPosition().scrollToken.get(), scroll + (c.heading ? 1 : 0)) << c.caret;
    }
}

TEST_F(SourceEditingTest, TypingBackToTheLoadedTextIsClean)
{
    startEditing();
    session().sourceEditing().updateDraft("changed");
    EXPECT_TRUE(session().document.get()->isDirty);
    // The loaded text has bare line feeds, while this has CRLF. Line endings are ignored when
    // deciding whether the draft is dirty.
    session().sourceEditing().updateDraft("Intro line\r\n# One\r\nbody\r\n## Two\r\nmore\r\n");
    EXPECT_FALSE(session().document.get()->isDirty);
}

TEST_F(SourceEditingTest, EditsDuringAChangedNoticeBecomeAConflictAndTypingBackEndsIt)
{
    startEditing();
    // Sets up a file that changed on disk while the draft was still clean: a seen revision plus a
    // changed notice.
    session().documentWatching().seenDiskRevision = "on disk";
    session().documentWatching().diskNotice.set(DiskNotice::changed("notes.md"));
    const auto token = session().documentWatching().externalChangeToken.get();
    session().sourceEditing().updateDraft("mine");
    EXPECT_EQ(session().documentWatching().diskNotice.get(), DiskNotice::conflict("notes.md"));
    EXPECT_EQ(session().sourceEditing().interaction.get(), DocumentInteraction::externalChange);
    // The snapshot takes over the revision seen earlier, so the conflict has a disk text to be set
    // against the draft.
    EXPECT_EQ(session().documentWatching().diskSnapshot, "on disk");
    EXPECT_EQ(session().documentWatching().externalChangeToken.get(), token + 1);

    // Once the draft equals the loaded text again there is nothing to conflict with, so the notice
    // goes and editing resumes.
    session().sourceEditing().updateDraft(kText);
    EXPECT_EQ(session().sourceEditing().interaction.get(), DocumentInteraction::editing);
    EXPECT_FALSE(session().documentWatching().diskNotice.get());
}

TEST_F(SourceEditingTest, FormattingGoesThroughTheEditorAsOneNamedEdit)
{
    startEditing();
    // Offset 1000 lies beyond the 34 units of the text.
    bridge->currentSelection = {1000, 0};
    // Opening and entering editing may have recorded events, so the list is emptied to leave only
    // those of the shortcut.
    usage.events.clear();
    session().sourceEditing().applyMarkdownShortcut(
        editor::MarkdownShortcut::bold); // not a range of the text: no change
    EXPECT_TRUE(bridge->applied.empty());
    EXPECT_TRUE(usage.events.empty());

    bridge->currentSelection = {17, 4};  // "body"
    session().sourceEditing().applyMarkdownShortcut(editor::MarkdownShortcut::bold);
    // Asserted before the element is taken, since indexing an empty vector would be undefined.
    ASSERT_EQ(bridge->applied.size(), 1U);
    const editor::SourceEdit& edit = bridge->applied[0];
    EXPECT_EQ(edit.updated, "Intro line\n# One\n**body**\n## Two\nmore\n");
    EXPECT_EQ(edit.utf16Range, (editor::UTF16Range{17, 4}));
    EXPECT_EQ(edit.insertion, "**body**");
    EXPECT_EQ(edit.actionName, "Bold");
    // The range is in the updated text: the two asterisks in front move "body" from 17 to 19, and
    // the word stays selected without its markers.
    EXPECT_EQ(edit.selectedUTF16, (editor::UTF16Range{19, 4}));
    EXPECT_EQ(usage.events,
              std::vector<std::string>{"featureUsed editing markdown_shortcut_applied shortcut kind=bold"});
}

TEST_F(SourceEditingTest, TheSplitPreviewSwitchWaitsWhileAnExternalChangeIsShown)
{
    startEditing();
    // Set directly, without a real disk change, since the switch depends on the interaction state.
    session().sourceEditing().interaction.set(DocumentInteraction::externalChange);
    session().sourceEditing().toggleEditingPreview();
    EXPECT_FALSE(session().editingPreview().showEditingPreview.get());
    session().sourceEditing().interaction.set(DocumentInteraction::editing);
    session().sourceEditing().toggleEditingPreview();
    EXPECT_TRUE(session().editingPreview().showEditingPreview.get());
}

TEST_F(SourceEditingTest, ThePreviewScrollsTheSourceOnlyToALineOutOfView)
{
    startEditing();
    session().editingPreview().showEditingPreview.set(true);
    session().editingPreview().previewHeadings.set(
        {rendering::HeadingItem{"one", 1, "One", 1}, rendering::HeadingItem{"notes", 2, "Notes", std::nullopt}});

    session().sourceEditing().syncSourceToPreviewHeading("notes");  // no source line
    session().sourceEditing().syncSourceToPreviewHeading("one");    // already in view
    EXPECT_TRUE(bridge->scrolledTo.empty());
    // The sync side stays unset when nothing was scrolled.
    EXPECT_FALSE(session().editingPreview().editingSyncSide);

    bridge->rangesVisible = false;
    session().sourceEditing().syncSourceToPreviewHeading("one");
    // The range covers the whole heading line, from offset 11 for the 5 units of "# One".
    EXPECT_EQ(bridge->scrolledTo, std::vector<editor::UTF16Range>{(editor::UTF16Range{11, 5})});
    EXPECT_EQ(session().editingPreview().editingSyncSide, EditingSyncSide::preview);
}

TEST_F(SourceEditingTest, CopyPageTextOfABlankDocumentPutsAnEmptyText)
{
    const auto token = session().sourceEditing().copyPageToken.get();
    session().sourceEditing().copyPageText();
    EXPECT_EQ(session().sourceEditing().copyPageToken.get(), token + 1);
    EXPECT_EQ(usage.events.back(), "featureUsed copy page_text menu");

    openAndFinish(write("blank.md", " \n\n\t\n"));
    // Emptied so that an empty text put there can be told from no text at all.
    clipboard.text.reset();
    session().sourceEditing().copyPageText();
    EXPECT_EQ(clipboard.text, "");
    // Still the one step from the first copy. A blank document has its empty text put on the
    // clipboard without moving the token.
    EXPECT_EQ(session().sourceEditing().copyPageToken.get(), token + 1);
}

TEST_F(SourceEditingTest, CopyLinkToHeadingNeedsARenderedHeading)
{
    // No heading of the document has this id, so the command is off, and calling it anyway leaves
    // the clipboard alone.
    session().readingPosition().activeHeadingID.set("missing");
    EXPECT_FALSE(session().sourceEditing().canCopyHeadingLink());
    session().sourceEditing().copyHeadingLink();
    EXPECT_FALSE(clipboard.text);
    session().readingPosition().activeHeadingID.set("two");
    EXPECT_TRUE(session().sourceEditing().canCopyHeadingLink());
    session().sourceEditing().copyHeadingLink();
    // The link is the file name, a hash sign and the heading id, without the folder.
    EXPECT_EQ(clipboard.text, "notes.md#two");
}

TEST_F(SourceEditingTest, ASelectionIsRestoredOnlyForItsOwnDocument)
{
    session().sourceEditing().editingSelection.set(editor::UTF16Range{3, 2});
    // Offsets mean nothing in another text, so the selection is stored with the identity of its
    // document and refused when the two differ.
    session().sourceEditing().editingSelectionIdentity.set("another file");
    EXPECT_FALSE(session().sourceEditing().restoreEditingSelection(*bridge));
    session().sourceEditing().editingSelectionIdentity.set(session().document.get()->identity);
    EXPECT_TRUE(session().sourceEditing().restoreEditingSelection(*bridge));
    EXPECT_EQ(bridge->currentSelection, (editor::UTF16Range{3, 2}));
}

TEST_F(SourceEditingTest, WithoutALiveEditorAnEditIsUndoableThroughTheRelay)
{
    session().sourceEditing().toggleEditing();  // no bridge registered
    editor::SourceEdit edit;
    edit.previous = kText;
    edit.updated = "replaced";
    // No action name is given. Undoing as a group is what yields the name "Replace All" below.
    edit.undoAsGroup = true;
    session().sourceEditing().applySourceEdit(edit);
    EXPECT_EQ(session().document.get()->draft, "replaced");
    EXPECT_EQ(session().sourceEditing().undoHistory.undoActionName(), "Replace All");
    session().sourceEditing().undoHistory.undo();
    // Undo submits the edit's previous text as the draft, so previous must hold the text from
    // before the edit.
    EXPECT_EQ(session().document.get()->draft, kText);
}

TEST_F(SourceEditingTest, AnUndoEntryOfAnotherDocumentIsIgnored)
{
    session().sourceEditing().toggleEditing();
    editor::SourceEdit edit;
    edit.previous = kText;
    edit.updated = "replaced";
    session().sourceEditing().applySourceEdit(edit);
    session().documentSaving().resolvePendingAction(false);
    openAndFinish(write("other.md", "# Other\n"));
    session().sourceEditing().toggleEditing();
    // The history still has the entry made for notes.md. Running it must not put that file's text
    // into the draft of other.md.
    session().sourceEditing().undoHistory.undo();
    EXPECT_EQ(session().document.get()->draft, "# Other\n");
    EXPECT_FALSE(session().document.get()->isDirty);
}

TEST_F(SourceEditingTest, TheOutlineToggleIsRemembered)
{
    // Read first, so that the test holds whichever way the outline starts.
    const bool shown = session().readingPosition().showOutline.get();
    session().sourceEditing().toggleOutline();
    EXPECT_EQ(session().readingPosition().showOutline.get(), !shown);
    // The preference is written too, so a session made later starts with the same choice.
    EXPECT_EQ(preferences->showOutlineByDefault().get(), !shown);
    EXPECT_EQ(usage.events.back(), std::string("featureUsed outline ") + (shown ? "closed" : "opened") + " unknown");
}

} // namespace
} // namespace tolm::session
