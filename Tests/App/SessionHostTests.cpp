/*
 * Checks how a SessionHost ties one window's session to the application-wide services: which
 * session counts as focused, when the session starts, and what is left once the window has gone.
 * It also covers what the sidebar and the outline show for a given session state, and the usage
 * event that a sidebar search sends. Hosts share the services and the manual scheduler of the
 * fixture, so background work and timers move only when a test runs them.
 */
#include "App/SessionHost.hpp"
#include "Session/FolderListing.hpp"
#include "Session/ReadingPosition.hpp"

#include "App/OutlineInspector.hpp"
#include "Services/AppServices.hpp"
#include "Session/FolderServices.hpp"
#include "Session/SidebarState.hpp"
#include "Support/FakeTextClipboard.hpp"
#include "Support/FakeUsageRecorder.hpp"
#include "Support/FakeWindowDisplay.hpp"
#include "Support/ManualScheduler.hpp"
#include "Support/ServicesFixture.hpp"
#include "Support/TemporaryFolder.hpp"
#include "Usage/UsageAnalytics.hpp"
#include "UsageMonitor/UsageMonitor.hpp"
#include "Workspace/ListedFolder.hpp"

#include <gtest/gtest.h>

namespace tolm::app {
namespace {

// Holds the parts that several windows share. The hosts are locals of the tests, so they are gone
// before TearDown drops the services they refer to.
class SessionHostTest : public test::ServicesFixture {
protected:
    std::unique_ptr<SessionHost> makeHost()
    {
        // Each call makes a separate window over the same services, which is what lets two hosts
        // compete for the focus.
        return std::make_unique<SessionHost>(
            *services, WindowSharedParts{scheduler, usage, clipboard, [] { return true; }, nullptr}, display);
    }

    void SetUp() override
    {
        ServicesFixture::SetUp();
        services = makeServices({"-TolmMarkdownSkipOnboarding"});
    }

    void TearDown() override
    {
        // The services go first, while everything the base fixture set up still exists.
        services.reset();
        ServicesFixture::TearDown();
    }

    std::unique_ptr<services::AppServices> services;
    test::ManualScheduler scheduler;
    test::FakeUsageRecorder usage;
    test::FakeTextClipboard clipboard;
    test::FakeWindowDisplay display;
    services::AppDelegate delegate;
};

TEST_F(SessionHostTest, AppearingMakesTheWindowFocusedAndStartsItOnceAndLeavingForgetsIt)
{
    auto host = makeHost();
    std::vector<std::filesystem::path> newWindowURLs;
    host->appear(delegate, [&](const std::filesystem::path& url) { newWindowURLs.push_back(url); });
    // The services hold the focused session weakly, so it has to be locked before it can be
    // compared.
    EXPECT_EQ(services->focusedSession().get().lock(), host->focused());
    EXPECT_TRUE(host->session().didStart.get());
    // The session opens further windows through a function that appear stored in it. The path must
    // arrive at the callback given above.
    host->session().openAdditional.get()("/w/x.md");
    EXPECT_EQ(newWindowURLs, std::vector<std::filesystem::path>{"/w/x.md"});

    auto other = makeHost();
    // Becoming the key window is enough to take the focus, without appear having been called on
    // this host.
    other->keyWindowChanged(true);
    EXPECT_TRUE(other->session().isKeyWindow.get());
    EXPECT_EQ(services->focusedSession().get().lock(), other->focused());
    // Leaving a window that is not the focused one changes nothing.
    host->disappear();
    EXPECT_EQ(services->focusedSession().get().lock(), other->focused());
    // This host is the focused one, so now the reference is cleared and not handed back to the
    // first host.
    other->disappear();
    EXPECT_EQ(services->focusedSession().get().lock(), nullptr);
}

TEST_F(SessionHostTest, ASettingChangedAfterTheWindowClosedReachesNoSession)
{
    auto first = makeHost();
    auto second = makeHost();
    first->appear(delegate, [](const std::filesystem::path&) {});
    // Destroys the host without calling disappear first, so the destructor alone has to detach its
    // observers.
    first.reset();
    // The closed window's observers went with it; the open one still follows.
    services->preferences().setAutoReload(!services->preferences().autoReload().get());
    // Each setting is written as the opposite of its present value, so that a change is really
    // announced whatever the defaults are.
    services->preferences().setShowHiddenFiles(!services->preferences().showHiddenFiles().get());
    services->preferences().setIgnoreGeneratedDirectories(!services->preferences().ignoreGeneratedDirectories().get());
    // The second window never appeared, and hearing about a setting must not start it.
    EXPECT_FALSE(second->session().didStart.get());
    EXPECT_EQ(services->focusedSession().get().lock(), nullptr);
}

// In the expected pairs the first value says whether the panel is visible and the second whether
// it can be toggled.
TEST_F(SessionHostTest, TheSidebarStateIsVisibleOnlyWhileItCanBeToggled)
{
    auto host = makeHost();
    auto& session = host->session();
    // Nothing listed, not single-file: the panel cannot be hidden.
    EXPECT_EQ(host->sidebarCommandState(), (SidebarCommandState{false, false}));
    // Single-file mode is enough to make the panel toggleable, with no folder listed.
    session.folderListing().isSingleFile.set(true);
    EXPECT_EQ(host->sidebarCommandState(), (SidebarCommandState{true, true}));
    session.sidebarState().showSidebar.set(false);
    EXPECT_EQ(host->sidebarCommandState(), (SidebarCommandState{false, true}));
    session.sidebarState().showSidebar.set(true);
    // showSidebar is true again at this point, yet both values turn false: focus mode outranks the
    // setting.
    session.focusMode.set(true);
    EXPECT_EQ(host->sidebarCommandState(), (SidebarCommandState{false, false}));
}

} // namespace
} // namespace tolm::app

namespace tolm::app {
namespace {

TEST_F(SessionHostTest, TheOutlineColumnShowsOnlyForAnOpenDocumentOutsideFocusMode)
{
    struct Case {
        // The three inputs, followed by the expected answer. Only a document with the outline
        // setting on and focus mode off gives true.
        bool document;
        bool showOutline;
        bool focusMode;
        bool presented;
    };
    const Case cases[] = {
        {true, true, false, true},
        {false, true, false, false},  // no document: closed, the setting kept
        {true, false, false, false},
        {true, true, true, false},  // focus mode closes it
    };
    for (const auto& c : cases) {
        auto host = makeHost();
        auto& session = host->session();
        if (c.document) {
            // The document is put straight into the session. No file is read, so the path need not
            // exist.
            session::OpenDocument document;
            document.url = "/w/a.md";
            session.document.set(document);
        }
        session.readingPosition().showOutline.set(c.showOutline);
        session.focusMode.set(c.focusMode);
        EXPECT_EQ(isOutlineInspectorPresented(session.document, session.readingPosition(), session.focusMode),
                  c.presented)
            << c.document << c.showOutline << c.focusMode;
        // Closing the column must not write the setting, or the outline would stay closed once a
        // document opens or focus mode ends.
        EXPECT_EQ(session.readingPosition().showOutline.get(), c.showOutline);
    }
}

} // namespace
} // namespace tolm::app

namespace tolm::app {
namespace {

TEST_F(SessionHostTest, ASidebarSearchReportsTheFilesTheFilterKeeps)
{
    test::TemporaryFolder files;
    // write returns the file's path, so its parent is the Project folder that is opened below.
    const auto folder = files.write("Project/guide.md", "# Guide\n").parent_path();
    files.write("Project/notes.md", "# Notes\n");
    files.write("Project/more/notes-old.md", "# Old\n");
    auto host = makeHost();
    host->appear(delegate, [](const std::filesystem::path&) {});
    services->analytics().setEnabled(true);
    auto& session = host->session();
    session.folderServices().openFolder(folder, "test");
    // Listing a folder may queue further jobs from its posted results, so the two are run in turn
    // until no job is left. The limit of ten rounds keeps a job that always queues another from
    // hanging the test.
    for (int round = 0; round < 10 && scheduler.backgroundJobCount() > 0; ++round) {
        scheduler.runAllBackgroundJobs();
        scheduler.runPosted();
    }
    ASSERT_FALSE(session.folderListing().folders.get().empty());
    // The search counts files in the listed tree, so without a tree the counts below would mean
    // nothing.
    ASSERT_TRUE(session.folderListing().folders.get().front()->tree.get().has_value());

    // Drops the events sent while the folder was opened, so that the search event must be the only
    // one.
    sink->events.clear();
    session.sidebarState().sidebarQuery.set("notes");
    // The search is reported after a pause in typing. The manual clock is moved by exactly that
    // pause, so no real time passes.
    scheduler.advance(usage::UsageMonitor::kSearchPause);
    ASSERT_EQ(sink->names(), std::vector<std::string>{"searchUsed"});
    // "notes" keeps notes.md and more/notes-old.md. Two files fall in the bucket from 2 to 9, and
    // the subfolder is counted too.
    EXPECT_EQ(sink->events[0].properties.at("result_count_bucket"), usage::UsageValue::text("2_9"));

    sink->events.clear();
    session.sidebarState().sidebarQuery.set("guide");
    scheduler.advance(usage::UsageMonitor::kSearchPause);
    ASSERT_EQ(sink->names(), std::vector<std::string>{"searchUsed"});
    // Only guide.md is kept, and a single file has a bucket of its own.
    EXPECT_EQ(sink->events[0].properties.at("result_count_bucket"), usage::UsageValue::text("1"));
}

} // namespace
} // namespace tolm::app
