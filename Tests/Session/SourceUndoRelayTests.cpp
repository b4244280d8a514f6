/*
 * Tests the relay that submits a new text at once and registers an undo that submits the previous
 * one. The fake registrar keeps the entries so that a test can run them later, after the submit
 * action, the document or the relay itself has changed.
 */
#include "Session/SourceUndoRelay.hpp"
#include "Support/FakeUndoRegistrar.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tolm::session {
namespace {

using testing::FakeUndoRegistrar;

class SourceUndoRelayTest : public ::testing::Test {
protected:
    SourceUndoRelayTest()
    {
        relay.setSubmit([this](const std::string& text) { submitted.push_back(text); });
    }

    // Declared before the relay, which takes its address and so must be built after it and
    // destroyed before it.
    FakeUndoRegistrar undo;
    SourceUndoRelay relay{&undo};
    std::vector<std::string> submitted;
};

TEST_F(SourceUndoRelayTest, SubmitsAtOnceAndUndoSubmitsThePreviousText)
{
    relay.apply("new", "old", "Replace All");
    EXPECT_EQ(submitted, std::vector<std::string>{"new"});
    ASSERT_EQ(undo.entries.size(), 1U);
    EXPECT_EQ(undo.entries[0].actionName, "Replace All");
    ASSERT_TRUE(undo.undoLast());
    EXPECT_EQ(submitted, (std::vector<std::string>{"new", "old"}));
}

TEST_F(SourceUndoRelayTest, WithoutAKeyWindowTheTextIsSubmittedWithoutAnUndo)
{
    // Without a key window there is nowhere to register an undo, but the text must still get
    // through.
    undo.hasKeyWindow = false;
    relay.apply("new", "old", "Replace");
    EXPECT_EQ(submitted, std::vector<std::string>{"new"});
    EXPECT_TRUE(undo.entries.empty());
}

TEST_F(SourceUndoRelayTest, UndoUsesTheSubmitActionSetWhenItRuns)
{
    relay.apply("new", "old", "Replace");
    std::vector<std::string> later;
    // The entry looks up the submit action when it runs, so "old" reaches the new one and not the
    // one in place at apply.
    relay.setSubmit([&](const std::string& text) { later.push_back(text); });
    undo.undoLast();
    EXPECT_EQ(later, std::vector<std::string>{"old"});
}

TEST_F(SourceUndoRelayTest, AnEntryOfAnEarlierDocumentDoesNothing)
{
    relay.apply("first edited", "first", "Replace");
    relay.beginScope();  // another document is shown
    relay.apply("second edited", "second", "Replace");
    submitted.clear();
    // The newest entry runs first and submits "second". The next belongs to the scope before
    // beginScope and submits nothing.
    undo.undoLast();
    undo.undoLast();
    EXPECT_EQ(submitted, std::vector<std::string>{"second"});
}

TEST_F(SourceUndoRelayTest, AnEntryThatOutlivesItsRelayDoesNothing)
{
    auto shortLived = std::make_unique<SourceUndoRelay>(&undo);
    shortLived->setSubmit([this](const std::string& text) { submitted.push_back(text); });
    shortLived->apply("new", "old", "Replace");
    // The registrar still holds the entry, which must notice that its relay is gone and not call
    // into a destroyed object.
    shortLived.reset();
    submitted.clear();
    // True because an entry was there to run, even though it had no effect.
    EXPECT_TRUE(undo.undoLast());
    EXPECT_TRUE(submitted.empty());
}

} // namespace
} // namespace tolm::session
