/*
 * Hands batches of paths to the item opener and checks where the items go: to the folder service,
 * to a new window, into this window's document, or nowhere, with an alert or a failed phase. The
 * fixture records folder calls, new-window requests and usage events, and documents load in
 * background jobs. Requests from the system take a second way in, which holds them back until
 * onboarding is done. Classification by path is tested on its own at the end, without a session.
 */
#include "Session/ItemOpener.hpp"
#include "SessionFixture.hpp"

#include "Session/OpenKind.hpp"

#include <gtest/gtest.h>

namespace tolm::session {
namespace {

class ItemOpening : public SessionFixture {
protected:
    void SetUp() override
    {
        SessionFixture::SetUp();
        files.makeFolder("folder");
        files.makeFolder("folder2");
        // A folder named like a document: it must be opened as a folder.
        files.makeFolder("book.md");
        for (const char* name : {"a.md", "b.md", "c.md", "a.MD", "x.png", "y.pdf", "photo.png", "notes.txt"}) {
            write(name, "# Text\n");
        }
        session().openAdditional.set([this](const std::filesystem::path& url) {
            additional.push_back(url.filename().string());
        });
    }

    std::vector<std::filesystem::path> urls(const std::vector<std::string>& names) const
    {
        std::vector<std::filesystem::path> result;
        for (const auto& name : names) result.push_back(files.path() / name);
        return result;
    }

    std::vector<std::string> additional;
};

TEST_F(ItemOpening, SortsABatchByKind)
{
    struct Case {
        std::vector<std::string> batch;
        std::string folderOpened;                  // "" for none
        std::vector<std::string> newWindows;
        std::string documentOpened;                // "" for none
        std::string alertMessage;                  // "" for none
    };
    const std::string skipped = "Tolm Markdown opened the Markdown files and folders. ";
    // The first folder takes this window, and the remaining folders and documents go to new ones
    // in batch order. Without a folder the last document wins, here c.md. Unsupported items are
    // counted in an alert when something else could be opened; two of them with nothing else pass
    // silently.
    const std::vector<Case> cases = {
        {{}, "", {}, "", ""},
        {{"a.md"}, "", {}, "a.md", ""},
        {{"a.MD"}, "", {}, "a.MD", ""},
        {{"folder"}, "folder", {}, "", ""},
        {{"book.md"}, "book.md", {}, "", ""},
        {{"folder", "a.md", "folder2"}, "folder", {"a.md", "folder2"}, "", ""},
        {{"a.md", "b.md", "c.md"}, "", {}, "c.md", ""},
        {{"photo.png", "notes.txt"}, "", {}, "", ""},
        {{"a.md", "photo.png"}, "", {}, "a.md", skipped + "1 unsupported item was left untouched."},
        {{"folder", "x.png", "y.pdf"}, "folder", {}, "", skipped + "2 unsupported items were left untouched."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.batch));
        // usage.events is not reset here: the count after the loop covers the whole table.
        folders->calls.clear();
        additional.clear();
        session().alert.set(std::nullopt);
        session().document.set(std::nullopt);
        session().itemOpener().open(urls(c.batch), "drag_drop");
        scheduler.runAllBackgroundJobs();

        const std::vector<std::string> expectedFolder =
            c.folderOpened.empty() ? std::vector<std::string>{}
                                   : std::vector{"openFolder " + (files.path() / c.folderOpened).string() + " drop"};
        std::vector<std::string> folderCalls;
        std::copy_if(folders->calls.begin(), folders->calls.end(), std::back_inserter(folderCalls),
                     [](const std::string& call) { return call.starts_with("openFolder"); });
        EXPECT_EQ(folderCalls, expectedFolder);
        EXPECT_EQ(additional, c.newWindows);
        EXPECT_EQ(session().document.get() ? session().document.get()->displayName : "", c.documentOpened);
        EXPECT_EQ(session().alert.get() ? session().alert.get()->message : "", c.alertMessage);
        if (!c.alertMessage.empty()) {
            EXPECT_EQ(session().alert.get()->title, "Some files were skipped");
        }
    }
    // The four are a.md, a.MD, c.md and the a.md beside photo.png; a.md and b.md from the batch of
    // three leave no event.
    EXPECT_EQ(usage.events.size(), 4u);  // documentOpened only: no failure for a batch of unsupported items
}

// One unsupported item on its own puts the session in the failed phase, unlike the batch of two
// above, which ends without an alert.
TEST_F(ItemOpening, ALoneUnsupportedItemFails)
{
    session().itemOpener().open(urls({"photo.png"}), "drag_drop");
    const SessionPhase& phase = session().phase.get();
    ASSERT_TRUE(phase.isFailed());
    EXPECT_EQ(*phase.error,
              (UserFacingError{"Unsupported file",
                               "photo.png is not a Markdown document. Tolm Markdown opens .md, .markdown, and .mdown "
                               "files.",
                               std::nullopt, true, false, false}));
    EXPECT_EQ(usage.events, std::vector<std::string>{"operationFailed open_document unsupported_type final"});
}

TEST_F(ItemOpening, ItemsForNewWindowsAreLostWithoutTheWindowAction)
{
    session().openAdditional.set(nullptr);
    // The folder takes this window, so a.md is due for a new one and is dropped when no action is
    // set to open it.
    session().itemOpener().open(urls({"folder", "a.md"}), "open_dialog");
    EXPECT_EQ(folders->calls, std::vector<std::string>{"openFolder " + (files.path() / "folder").string() + " dialog"});
    EXPECT_TRUE(additional.empty());
}

TEST_F(ItemOpening, SystemRequestsWaitForOnboarding)
{
    auto& s = session();
    ASSERT_TRUE(s.showOnboarding.get());
    s.itemOpener().openFromSystem(urls({"a.md"}));
    s.itemOpener().openFromSystem(urls({"folder", "b.md"}));
    // Later requests are appended to the waiting ones in order, and no job starts.
    EXPECT_EQ(s.deferredOpens.get(), urls({"a.md", "folder", "b.md"}));
    EXPECT_EQ(scheduler.backgroundJobCount(), 0u);

    // Two things must hold before a system request opens: the preference is set and the sheet is
    // down. With just the first, c.md joins the queue as its fourth entry.
    preferences->setHasCompletedOnboarding(true);
    s.itemOpener().openFromSystem(urls({"c.md"}));  // the sheet is still up
    EXPECT_EQ(s.deferredOpens.get().size(), 4u);
    s.showOnboarding.set(false);
    s.itemOpener().openFromSystem(urls({"c.md"}));
    scheduler.runAllBackgroundJobs();
    EXPECT_EQ(s.document.get()->displayName, "c.md");
    EXPECT_EQ(s.usageSources.documentSource, "system_open");
}

TEST(OpenKind, ClassifiesAndListsContentTypes)
{
    EXPECT_EQ(classifyOpenItem("/nowhere/notes.md"), OpenKind::markdown);  // need not exist
    EXPECT_EQ(classifyOpenItem("/nowhere/notes.MDown"), OpenKind::markdown);
    EXPECT_EQ(classifyOpenItem("/nowhere/notes"), OpenKind::unsupported);
    EXPECT_EQ(classifyOpenItem("/"), OpenKind::folder);
    EXPECT_LE(markdownContentTypes().size(), 4u);
}

} // namespace
} // namespace tolm::session
