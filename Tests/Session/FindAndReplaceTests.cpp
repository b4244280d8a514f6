/*
 * Tests find and replace on a whole session, where the match count has two sources. In edit mode
 * matches are counted in the draft at once; while reading, the count arrives later through
 * applyRenderedFindResult() and is taken only with the current token and query. Tests open a
 * document, show the bar, set a query, then step or replace, and follow findIndex and findToken. A
 * replacement changes the draft, through the live editor when one is attached, and can be undone.
 */
#include "Session/FindAndReplace.hpp"
#include "Session/SessionFixture.hpp"
#include "Session/SourceEditing.hpp"
#include "Support/FakeSourceEditorBridge.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace tolm::session {
namespace {

std::string repeated(const std::string& piece, int times)
{
    std::string text;
    for (int index = 0; index < times; ++index) {
        text += piece;
    }
    return text;
}

class FindAndReplaceTest : public SessionFixture {
protected:
    FindAndReplace& find() { return session().findAndReplace(); }

    // Opens `text` in edit mode with the find bar up and `query` typed.
    void editWithQuery(const std::string& text, const std::string& query)
    {
        openAndFinish(write("notes.md", text));
        // Editing has to be on before the query is set, so that the matches are counted in the
        // draft and not awaited from the page.
        session().sourceEditing().toggleEditing();
        find().showFindBar();
        find().updateFindQuery(query);
    }
};

TEST_F(FindAndReplaceTest, SourceMatchesIgnoreCaseAndDiacriticsAndNeverOverlap)
{
    // The accent may be missing on either side. In "aaaa" the search goes on after each match, so
    // "aa" is found at 0 and 2 but not at 1. A query of spaces finds nothing, even in text that
    // has a space.
    const struct {
        const char* text;
        const char* query;
        std::int64_t count;
    } cases[] = {
        {"R\xC3\xA9sum\xC3\xA9 resume RESUME", "r\xC3\xA9sum\xC3\xA9", 3},
        {"R\xC3\xA9sum\xC3\xA9", "resume", 1},
        {"aaaa", "aa", 2},
        {"a b", "   ", 0},
    };
    for (const auto& c : cases) {
        editWithQuery(c.text, c.query);
        EXPECT_EQ(find().findMatchCount(), c.count) << c.text;
        EXPECT_EQ(find().sourceFindMatchCount(), c.count) << c.text;
        // toggleEditing() flips the mode, and editWithQuery() flips it once per case, so it is
        // flipped back for the next one.
        session().sourceEditing().toggleEditing();
    }
}

TEST_F(FindAndReplaceTest, ThePagesCountCountsOnlyForTheCurrentToken)
{
    // The document stays in reading mode, so the count is 0 until the page answers.
    openAndFinish(write("notes.md", "cat cat cat"));
    find().showFindBar();
    find().updateFindQuery("ca");
    const auto earlier = find().findToken.get();
    find().updateFindQuery("cat");
    EXPECT_EQ(find().findIndex.get(), 0);
    EXPECT_EQ(find().findMatchCount(), 0);

    find().applyRenderedFindResult(5, earlier, "ca");  // an answer to the previous request
    EXPECT_EQ(find().findMatchCount(), 0);
    find().applyRenderedFindResult(3, find().findToken.get(), "cat ");  // another query
    EXPECT_EQ(find().findMatchCount(), 0);
    // Token and query both fit. The call before had the right token but a query with a trailing
    // space, so the two are compared exactly.
    find().applyRenderedFindResult(3, find().findToken.get(), "cat");
    EXPECT_EQ(find().findMatchCount(), 3);

    // The current match is past what the page found: back to the first, asked again.
    find().findIndex.set(3);
    // Indexes start at 0, so with three matches the last is 2 and 3 is out of range. The token is
    // read after the index is set, so the increase checked below comes from the page's answer
    // alone.
    const auto token = find().findToken.get();
    find().applyRenderedFindResult(3, token, "cat");
    EXPECT_EQ(find().findIndex.get(), 0);
    EXPECT_EQ(find().findToken.get(), token + 1);
}

TEST_F(FindAndReplaceTest, SteppingWrapsAndWithoutMatchesChangesNothing)
{
    editWithQuery("cat cat cat", "cat");
    // A step back from index 0 of three matches lands on 2, and the step forward from there
    // returns to 0.
    find().stepFindMatch(-1);
    EXPECT_EQ(find().findIndex.get(), 2);
    find().stepFindMatch(1);
    EXPECT_EQ(find().findIndex.get(), 0);

    find().updateFindQuery("dog");
    const auto token = find().findToken.get();
    find().stepFindMatch(1);
    EXPECT_EQ(find().findIndex.get(), 0);
    // An unchanged token means that no new request goes out to the page.
    EXPECT_EQ(find().findToken.get(), token);
}

TEST_F(FindAndReplaceTest, ReplaceMovesOnPastTheReplacement)
{
    editWithQuery("cat cat cat", "cat");
    find().replaceText.set("bobcat");
    find().findIndex.set(1);
    usage.events.clear();
    find().replaceCurrentMatch();
    EXPECT_EQ(session().document.get()->draft, "cat bobcat cat");
    // The new draft has matches at offsets 0, 7 and 11, the one at 7 being inside "bobcat". Index
    // 2 is the one at 11, so replacing again cannot work on text just inserted.
    EXPECT_EQ(find().findIndex.get(), 2);
    EXPECT_EQ(session().sourceEditing().undoHistory.undoActionName(), "Replace");
    EXPECT_EQ(usage.events.back(), "featureUsed editing replace_applied unknown");
}

TEST_F(FindAndReplaceTest, ReplaceGoesThroughTheLiveEditorWithTheMatchesRange)
{
    editWithQuery("\xF0\x9F\x98\x80 cat", "cat");
    auto bridge = std::make_shared<test::FakeSourceEditorBridge>();
    // Plays the editor reporting its new text. With a live editor the draft changes by this route,
    // so without it the last check would fail.
    bridge->submit = [this](const std::string& text) { session().sourceEditing().updateDraft(text); };
    session().sourceEditing().sourceEditor = bridge;
    find().replaceText.set("dog");
    find().replaceCurrentMatch();
    ASSERT_EQ(bridge->applied.size(), 1U);
    // Start and length in UTF-16 units: the emoji takes two and the space one, so "cat" starts at
    // 3. Counted in bytes it would start at 5.
    EXPECT_EQ(bridge->applied[0].utf16Range, (editor::UTF16Range{3, 3}));
    EXPECT_EQ(bridge->applied[0].insertion, "dog");
    EXPECT_FALSE(bridge->applied[0].undoAsGroup);
    EXPECT_EQ(session().document.get()->draft, "\xF0\x9F\x98\x80 dog");
}

TEST_F(FindAndReplaceTest, ReplaceAllOverSixThousandMatchesReplacesFiveThousandInOneStep)
{
    const std::string text = repeated("ab ", 6000);
    editWithQuery(text, "ab");
    find().replaceText.set("c");
    find().replaceAllMatches();
    EXPECT_EQ(find().replaceCaption.get(), "5000 replaced");
    // The limit applies from the front: the first 5000 matches change and the last 1000 stay as
    // they were.
    EXPECT_EQ(session().document.get()->draft, repeated("c ", 5000) + repeated("ab ", 1000));
    EXPECT_EQ(session().sourceEditing().undoHistory.undoActionName(), "Replace All");
    // A single undo brings back all 5000.
    session().sourceEditing().undoHistory.undo();
    EXPECT_EQ(session().document.get()->draft, text);
}

TEST_F(FindAndReplaceTest, ReplaceAllWithNothingToChange)
{
    editWithQuery("Cat cat", "cat");
    find().replaceText.set("cat");
    find().replaceAllMatches();  // case-insensitive matches, so "Cat" does change
    // The count covers every match, including the second, which already read "cat".
    EXPECT_EQ(find().replaceCaption.get(), "2 replaced");
    EXPECT_TRUE(session().sourceEditing().undoHistory.canUndo());

    // Cleared so that the caption checked next can only come from the second call.
    find().replaceCaption.set(std::nullopt);
    const auto token = find().findToken.get();
    find().replaceAllMatches();  // every match already reads "cat": a caption, no edit
    EXPECT_EQ(find().replaceCaption.get(), "2 replaced");
    EXPECT_EQ(find().findToken.get(), token);
    // One undo empties the history, which shows that the second call added no step of its own.
    session().sourceEditing().undoHistory.undo();
    EXPECT_FALSE(session().sourceEditing().undoHistory.canUndo());
    EXPECT_EQ(session().document.get()->draft, "Cat cat");

    // A blank query makes replaceAllMatches() return without touching even the caption.
    find().updateFindQuery("  ");
    find().replaceCaption.set("kept");
    find().replaceAllMatches();
    EXPECT_EQ(find().replaceCaption.get(), "kept");
}

TEST_F(FindAndReplaceTest, EveryQueryReachesTheUsageMonitor)
{
    editWithQuery("cat cat", "cat");
    EXPECT_NE(std::find(monitor->calls.begin(), monitor->calls.end(), "findQuerySet cat"), monitor->calls.end());
}

TEST_F(FindAndReplaceTest, ClosingTheBarGivesTheFocusBack)
{
    int pageFocus = 0;
    // Counts how often the focus is handed to the page, as happens when the bar closes in reading
    // mode.
    session().findAndReplace().focusRenderedPage = [&] { ++pageFocus; };
    openAndFinish(write("notes.md", "text"));
    find().showFindBar();
    EXPECT_EQ(session().sourceEditing().interaction.get(), DocumentInteraction::searching);
    find().closeFindBar();
    EXPECT_EQ(session().sourceEditing().interaction.get(), DocumentInteraction::reading);
    EXPECT_EQ(pageFocus, 1);

    auto bridge = std::make_shared<test::FakeSourceEditorBridge>();
    session().sourceEditing().sourceEditor = bridge;
    session().sourceEditing().toggleEditing();
    find().showFindBar();
    find().updateFindQuery("x");
    find().closeFindBar();
    // In edit mode the focus goes to the editor instead, and the page's count stays at 1.
    EXPECT_EQ(bridge->focusCount, 1);
    EXPECT_EQ(pageFocus, 1);
    EXPECT_EQ(find().findQuery.get(), "");
    EXPECT_EQ(session().sourceEditing().interaction.get(), DocumentInteraction::editing);
}

} // namespace
} // namespace tolm::session
