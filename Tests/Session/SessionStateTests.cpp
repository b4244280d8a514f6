/*
 * Checks the session's observable state on its own: starting values read from the preferences,
 * which sets notify, what a set triggers elsewhere, and how the value types compare. Properties
 * are driven through set and get, and the fixture's fakes show the effects: the monitor records
 * calls, and the scheduler holds posted work until runPosted. That delay lets a test hide a search
 * or close the session between posting a job and running it.
 */
#include "Session/DocumentWatching.hpp"
#include "Session/FolderListing.hpp"
#include "Session/FolderSearch.hpp"
#include "Session/ReadingPosition.hpp"
#include "Session/SidebarState.hpp"
#include "SessionFixture.hpp"

#include "Session/FindAndReplace.hpp"
#include "Session/PendingAction.hpp"

#include <gtest/gtest.h>

namespace tolm::session {
namespace {

class SessionState : public SessionFixture {};

TEST_F(SessionState, StartsFromThePreferences)
{
    // Preferences must be set before makeSession, because the session takes its starting values
    // from them.
    preferences->setShowOutlineByDefault(false);
    preferences->setHasCompletedOnboarding(true);
    auto made = makeSession();
    auto& s = *made;
    EXPECT_FALSE(s.readingPosition().showOutline.get());
    EXPECT_FALSE(s.showOnboarding.get());
    EXPECT_TRUE(s.sidebarState().showSidebar.get());
    EXPECT_EQ(s.phase.get(), SessionPhase::empty());
    EXPECT_EQ(s.findAndReplace().renderedFindToken.get(), -1);
    EXPECT_EQ(makeSession()->readingPosition().showOutline.get(), false);

    preferences->setHasCompletedOnboarding(false);
    preferences->setShowOutlineByDefault(true);
    auto fresh = makeSession();
    EXPECT_TRUE(fresh->readingPosition().showOutline.get());
    EXPECT_TRUE(fresh->showOnboarding.get());
}

TEST_F(SessionState, ValuesNotifyOnChangeAndObjectsOnEverySet)
{
    auto& s = session();
    int documents = 0;
    int actions = 0;
    int folderLists = 0;
    // The three properties differ in what they hold: a comparable document, a std::function, and a
    // list of folders.
    s.document.signalChanged().connect([&](const auto&) { ++documents; });
    s.closeWindow.signalChanged().connect([&](const auto&) { ++actions; });
    s.folderListing().folders.signalChanged().connect([&](const auto&) { ++folderLists; });

    OpenDocument document;
    document.url = "/a.md";
    document.generation = 1;
    s.document.set(document);
    s.document.set(document);
    document.generation = 2;  // a reload of an unchanged file is still a new document
    s.document.set(document);
    // Three sets give two notifications, since the second carried a document equal to the first.
    EXPECT_EQ(documents, 2);

    const std::function<void()> close = [] {};
    s.closeWindow.set(close);
    s.closeWindow.set(close);
    s.folderListing().folders.set({});
    s.folderListing().folders.set({});
    // Two std::function values cannot be compared, so a repeated set has to notify. The folder
    // list also notifies for a repeated empty list.
    EXPECT_EQ(actions, 2);
    EXPECT_EQ(folderLists, 2);
}

TEST_F(SessionState, HidingTheFolderSearchMakesTheRunningSearchStale)
{
    auto& s = session();
    bool published = false;
    s.folderSearch().showWorkspaceSearch.set(true);
    s.folderSearch().workspaceSearching.set(true);
    s.folderSearch().activeSearchRoot = "/w";
    s.folderSearch().searchTask = scheduler.post([&] { published = true; });
    // Read before the hide, so that the +1 below measures the hide alone.
    const auto generation = s.folderSearch().searchBook.generation();

    s.folderSearch().showWorkspaceSearch.set(false);
    scheduler.runPosted();
    // The job was already queued when the search was hidden, so hiding has to stop the queued job
    // as well as reset the flags.
    EXPECT_FALSE(published);
    EXPECT_EQ(s.folderSearch().searchBook.generation(), generation + 1);
    EXPECT_FALSE(s.folderSearch().workspaceSearching.get());
    EXPECT_EQ(s.folderSearch().activeSearchRoot, std::nullopt);

    s.folderSearch().showWorkspaceSearch.set(false);  // not a change: nothing more
    EXPECT_EQ(s.folderSearch().searchBook.generation(), generation + 1);
}

TEST_F(SessionState, ReleasingTheSessionDropsARunningSearch)
{
    bool published = false;
    // The session holds the task handle. Destroying the session before runPosted must keep the
    // callback from running.
    session().folderSearch().searchTask = scheduler.post([&] { published = true; });
    closeSession();
    scheduler.runPosted();
    EXPECT_FALSE(published);
}

TEST_F(SessionState, ReactionsRunOnEverySet)
{
    auto& s = session();
    s.showOnboarding.set(true);  // usage is not ready: nothing recorded
    s.usageReady.set(true);
    s.showOnboarding.set(true);  // equal, yet recorded now
    s.showOnboarding.set(false);
    s.documentWatching().diskNotice.set(DiskNotice::conflict("a.md"));
    s.documentWatching().diskNotice.set(DiskNotice::conflict("a.md"));
    s.sidebarState().sidebarQuery.set("");
    // The first showOnboarding set is absent because usageReady was still false, and setting
    // usageReady does not replay it. The equal disk notice appears twice, so these reactions do
    // not depend on a change of value.
    EXPECT_EQ(monitor->calls, (std::vector<std::string>{"onboardingShown", "onboardingHidden", "diskNoticeSet a.md",
                                                        "diskNoticeSet a.md", "sidebarQuerySet "}));
}

TEST(SessionValues, EqualityAndIdentifiers)
{
    // The heading comes after the last dash, and without one the dash stays. The boolean is not
    // part of the id but does count for equality, as the last check of this group shows.
    EXPECT_EQ(PendingAction::open("/a/b.md", true, std::nullopt).id(), "open-/a/b.md-");
    EXPECT_EQ(PendingAction::open("/a/b.md", true, "intro").id(), "open-/a/b.md-intro");
    EXPECT_EQ(PendingAction::stopEditing().id(), "stop-editing");
    EXPECT_NE(PendingAction::open("/a.md", true, std::nullopt), PendingAction::open("/a.md", false, std::nullopt));

    // make gives each alert its own id, so two alerts with the same text stay distinct.
    const SessionAlert first = SessionAlert::make("Couldn't save", "Disk full");
    const SessionAlert second = SessionAlert::make("Couldn't save", "Disk full");
    EXPECT_NE(first.id, second.id);
    EXPECT_NE(first, second);

    UserFacingError error;
    error.title = "File not found";
    error.canGoBack = true;
    // The phase keeps the error as it was at the call, so changing canGoBack afterwards leaves
    // withBack as it is.
    const SessionPhase withBack = SessionPhase::failed(error);
    error.canGoBack = false;
    EXPECT_NE(withBack, SessionPhase::failed(error));
}

} // namespace
} // namespace tolm::session
