#include "Session/SessionFixture.hpp"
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
    // Opens `text` in edit mode with the find bar up and `query` typed.
    void editWithQuery(const std::string& text, const std::string& query)
    {
        openAndFinish(write("notes.md", text));
        session().toggleEditing();
        session().showFindBar();
        session().updateFindQuery(query);
    }
};

TEST_F(FindAndReplaceTest, SourceMatchesIgnoreCaseAndDiacriticsAndNeverOverlap)
{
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
        EXPECT_EQ(session().findMatchCount(), c.count) << c.text;
        EXPECT_EQ(session().sourceFindMatchCount(), c.count) << c.text;
        session().toggleEditing();
    }
}

TEST_F(FindAndReplaceTest, ThePagesCountCountsOnlyForTheCurrentToken)
{
    openAndFinish(write("notes.md", "cat cat cat"));
    session().showFindBar();
    session().updateFindQuery("ca");
    const auto earlier = session().findToken.get();
    session().updateFindQuery("cat");
    EXPECT_EQ(session().findIndex.get(), 0);
    EXPECT_EQ(session().findMatchCount(), 0);

    session().applyRenderedFindResult(5, earlier, "ca");  // an answer to the previous request
    EXPECT_EQ(session().findMatchCount(), 0);
    session().applyRenderedFindResult(3, session().findToken.get(), "cat ");  // another query
    EXPECT_EQ(session().findMatchCount(), 0);
    session().applyRenderedFindResult(3, session().findToken.get(), "cat");
    EXPECT_EQ(session().findMatchCount(), 3);

    // The current match is past what the page found: back to the first, asked again.
    session().findIndex.set(3);
    const auto token = session().findToken.get();
    session().applyRenderedFindResult(3, token, "cat");
    EXPECT_EQ(session().findIndex.get(), 0);
    EXPECT_EQ(session().findToken.get(), token + 1);
}

TEST_F(FindAndReplaceTest, SteppingWrapsAndWithoutMatchesChangesNothing)
{
    editWithQuery("cat cat cat", "cat");
    session().stepFindMatch(-1);
    EXPECT_EQ(session().findIndex.get(), 2);
    session().stepFindMatch(1);
    EXPECT_EQ(session().findIndex.get(), 0);

    session().updateFindQuery("dog");
    const auto token = session().findToken.get();
    session().stepFindMatch(1);
    EXPECT_EQ(session().findIndex.get(), 0);
    EXPECT_EQ(session().findToken.get(), token);
}

TEST_F(FindAndReplaceTest, ReplaceMovesOnPastTheReplacement)
{
    editWithQuery("cat cat cat", "cat");
    session().replaceText.set("bobcat");
    session().findIndex.set(1);
    usage.events.clear();
    session().replaceCurrentMatch();
    EXPECT_EQ(session().document.get()->draft, "cat bobcat cat");
    EXPECT_EQ(session().findIndex.get(), 2);
    EXPECT_EQ(session().undoHistory.undoActionName(), "Replace");
    EXPECT_EQ(usage.events.back(), "featureUsed editing replace_applied unknown");
}

TEST_F(FindAndReplaceTest, ReplaceGoesThroughTheLiveEditorWithTheMatchesRange)
{
    editWithQuery("\xF0\x9F\x98\x80 cat", "cat");
    auto bridge = std::make_shared<test::FakeSourceEditorBridge>();
    bridge->submit = [this](const std::string& text) { session().updateDraft(text); };
    session().sourceEditor = bridge;
    session().replaceText.set("dog");
    session().replaceCurrentMatch();
    ASSERT_EQ(bridge->applied.size(), 1U);
    EXPECT_EQ(bridge->applied[0].utf16Range, (editor::UTF16Range{3, 3}));
    EXPECT_EQ(bridge->applied[0].insertion, "dog");
    EXPECT_FALSE(bridge->applied[0].undoAsGroup);
    EXPECT_EQ(session().document.get()->draft, "\xF0\x9F\x98\x80 dog");
}

TEST_F(FindAndReplaceTest, ReplaceAllOverSixThousandMatchesReplacesFiveThousandInOneStep)
{
    const std::string text = repeated("ab ", 6000);
    editWithQuery(text, "ab");
    session().replaceText.set("c");
    session().replaceAllMatches();
    EXPECT_EQ(session().replaceCaption.get(), "5000 replaced");
    EXPECT_EQ(session().document.get()->draft, repeated("c ", 5000) + repeated("ab ", 1000));
    EXPECT_EQ(session().undoHistory.undoActionName(), "Replace All");
    session().undoHistory.undo();
    EXPECT_EQ(session().document.get()->draft, text);
}

TEST_F(FindAndReplaceTest, ReplaceAllWithNothingToChange)
{
    editWithQuery("Cat cat", "cat");
    session().replaceText.set("cat");
    session().replaceAllMatches();  // case-insensitive matches, so "Cat" does change
    EXPECT_EQ(session().replaceCaption.get(), "2 replaced");
    EXPECT_TRUE(session().undoHistory.canUndo());

    session().replaceCaption.set(std::nullopt);
    const auto token = session().findToken.get();
    session().replaceAllMatches();  // every match already reads "cat": a caption, no edit
    EXPECT_EQ(session().replaceCaption.get(), "2 replaced");
    EXPECT_EQ(session().findToken.get(), token);
    session().undoHistory.undo();
    EXPECT_FALSE(session().undoHistory.canUndo());
    EXPECT_EQ(session().document.get()->draft, "Cat cat");

    session().updateFindQuery("  ");
    session().replaceCaption.set("kept");
    session().replaceAllMatches();
    EXPECT_EQ(session().replaceCaption.get(), "kept");
}

TEST_F(FindAndReplaceTest, EveryQueryReachesTheUsageMonitor)
{
    editWithQuery("cat cat", "cat");
    EXPECT_NE(std::find(monitor->calls.begin(), monitor->calls.end(), "findQuerySet cat"), monitor->calls.end());
}

TEST_F(FindAndReplaceTest, ClosingTheBarGivesTheFocusBack)
{
    int pageFocus = 0;
    session().focusRenderedPage = [&] { ++pageFocus; };
    openAndFinish(write("notes.md", "text"));
    session().showFindBar();
    EXPECT_EQ(session().interaction.get(), DocumentInteraction::searching);
    session().closeFindBar();
    EXPECT_EQ(session().interaction.get(), DocumentInteraction::reading);
    EXPECT_EQ(pageFocus, 1);

    auto bridge = std::make_shared<test::FakeSourceEditorBridge>();
    session().sourceEditor = bridge;
    session().toggleEditing();
    session().showFindBar();
    session().updateFindQuery("x");
    session().closeFindBar();
    EXPECT_EQ(bridge->focusCount, 1);
    EXPECT_EQ(pageFocus, 1);
    EXPECT_EQ(session().findQuery.get(), "");
    EXPECT_EQ(session().interaction.get(), DocumentInteraction::editing);
}

} // namespace
} // namespace tolm::session
