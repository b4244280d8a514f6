/*
 * Checks what the find bar shows and allows, which FindBarState::of works out from the find model
 * and the current interaction. While reading, matches are counted by the page, so the tests play
 * its part through pageAnswers; in source mode the count is there as soon as the query is set. The
 * state is a snapshot, so each check asks for a new one.
 */
#include "Reader/FindBarState.hpp"

#include "Session/FindAndReplace.hpp"
#include "Session/SessionFixture.hpp"
#include "Session/SourceEditing.hpp"

#include <gtest/gtest.h>

namespace tolm::reader {
namespace {

class FindBarStateTest : public session::SessionFixture {
protected:
    session::FindAndReplace& find() { return session().findAndReplace(); }

    void readWithQuery(const std::string& text, const std::string& query)
    {
        openAndFinish(write("notes.md", text));
        find().showFindBar();
        find().updateFindQuery(query);
    }

    // What the page answers for the current request.
    void pageAnswers(std::int64_t count)
    {
        // Passing back the current token and query makes this an answer to the latest request, not
        // a late one to an earlier query.
        find().applyRenderedFindResult(count, find().findToken.get(), find().findQuery.get());
    }

    FindBarState state() { return FindBarState::of(find(), session().sourceEditing().interaction.get()); }
};

TEST_F(FindBarStateTest, WhileReadingTheStatusWaitsForThePagesAnswer)
{
    readWithQuery("cat cat cat", "cat");
    EXPECT_EQ(state().status, "") << "the page has not answered";
    EXPECT_FALSE(state().canStep);
    EXPECT_EQ(state().statusAccessibleLabel(), "Find status");

    // The page's count is shown as given, although the text holds just three matches. The index
    // counts from zero, so 2 reads as "3 of 12".
    pageAnswers(12);
    find().findIndex.set(2);
    EXPECT_EQ(state().status, "3 of 12");
    EXPECT_EQ(state().statusAccessibleLabel(), "3 of 12");
    EXPECT_TRUE(state().canStep);
    EXPECT_FALSE(state().canReplace) << "replacing is for the source only";

    find().findIndex.set(40);
    EXPECT_EQ(state().status, "12 of 12") << "an index past a shrunk count shows the last match";
    // Clamped at the low end too: -3 becomes 0, shown as 1.
    find().findIndex.set(-3);
    EXPECT_EQ(state().status, "1 of 12");

    find().updateFindQuery("dog");
    EXPECT_EQ(state().status, "") << "no stale count while the new query is out";
    EXPECT_FALSE(state().canStep);
    pageAnswers(0);
    EXPECT_EQ(state().status, "No matches");
}

TEST_F(FindBarStateTest, BlankQueriesShowNothingAndAllowNothing)
{
    for (const char* query : {"", "   ", "\n\t"}) {
        readWithQuery("a b", query);
        // A count of 0 would read "No matches" for a real query; a blank one has to stay silent.
        pageAnswers(0);
        EXPECT_EQ(state().status, "") << '"' << query << '"';
        session().sourceEditing().toggleEditing();
        const auto editing = state();
        EXPECT_TRUE(editing.sourceMode);
        EXPECT_EQ(editing.status, "");
        EXPECT_FALSE(editing.canStep);
        EXPECT_FALSE(editing.canReplace);
        // Back to reading, so that the next query starts in the same mode.
        session().sourceEditing().toggleEditing();
    }
}

TEST_F(FindBarStateTest, InTheSourceCountsAtOnceAndShowsTheReplaceAllCaption)
{
    openAndFinish(write("notes.md", "one two one two one"));
    session().sourceEditing().toggleEditing();
    find().showFindBar();
    find().updateFindQuery("one");
    // No pageAnswers call here: the source is searched directly.
    EXPECT_EQ(state().status, "1 of 3");
    EXPECT_TRUE(state().canReplace);

    find().updateFindQuery("zebra");
    EXPECT_EQ(state().status, "No matches");
    EXPECT_FALSE(state().canStep);
    EXPECT_FALSE(state().canReplace);

    find().replaceCaption.set("7 replaced");
    // The caption takes precedence over the "No matches" that the query zebra would still give.
    EXPECT_EQ(state().status, "7 replaced");
    find().updateFindQuery("two");
    EXPECT_EQ(state().status, "1 of 2") << "a new query drops the caption";
}

} // namespace
} // namespace tolm::reader
