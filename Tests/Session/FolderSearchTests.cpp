/*
 * Tests the text search through the documents of the open folder. A query waits 250 ms, during
 * which newer typing takes its place, then one background job reads the files, and the hits are
 * published only if the query is still the newest. Tests move the scheduler's clock and run the
 * jobs by hand, which lets them step in between those stages. The rest covers which files are
 * read, a single document without a folder, and opening a hit, whose path is relative to the
 * folder.
 */
#include "FolderFixture.hpp"

#include "Session/FolderSearch.hpp"
#include "Support/AsNobody.hpp"

#include <gtest/gtest.h>

#include <chrono>

namespace tolm::session {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class FolderSearchTest : public FolderFixture {
protected:
    void SetUp() override
    {
        FolderFixture::SetUp();
        write("w/a.md", "# A\nalpha beta\n");
        write("w/sub/b.md", "nothing\nALPHA again\n");
        openFolderAndScan(files.path() / "w");
    }
    std::vector<std::string> hitTexts()
    {
        std::vector<std::string> texts;
        // The id joins path, line number and line text, as in "a.md:2:alpha beta", so one
        // comparison covers all three.
        for (const WorkspaceHit& hit : session().folderSearch().workspaceHits.get()) texts.push_back(hit.id());
        return texts;
    }
};

TEST_F(FolderSearchTest, TypingWalksTheFolderOnceForTheLastQuery)
{
    session().folderSearch().searchWorkspace("a");
    session().folderSearch().searchWorkspace("al");
    scheduler.advance(100ms);
    session().folderSearch().searchWorkspace("alp");
    // The wait counts from the last keystroke. At this point 349 ms have passed since "al" but
    // only 249 since "alp", so nothing has started; one more millisecond starts the single job.
    scheduler.advance(249ms);
    EXPECT_EQ(scheduler.backgroundJobCount(), 0u);
    // The searching flag is already up during the wait, before any file is read.
    EXPECT_TRUE(session().folderSearch().workspaceSearching.get());
    scheduler.advance(1ms);
    ASSERT_EQ(scheduler.backgroundJobCount(), 1u);
    scheduler.runAllBackgroundJobs();
    // The file in the subfolder comes before the one at the top, and line numbers start at 1.
    EXPECT_EQ(hitTexts(), (std::vector<std::string>{"sub/b.md:2:ALPHA again", "a.md:2:alpha beta"}));
    EXPECT_FALSE(session().folderSearch().workspaceSearching.get());
    EXPECT_EQ(lastUsage("searchUsed"), "searchUsed workspace find alp 2");
}

TEST_F(FolderSearchTest, AShortQueryClearsAndReadsNothing)
{
    session().folderSearch().searchWorkspace("alpha");
    scheduler.advance(250ms);
    scheduler.runAllBackgroundJobs();
    ASSERT_EQ(session().folderSearch().workspaceHits.get().size(), 2u);
    // Two characters are too few, while "alp" was enough in the test above.
    session().folderSearch().searchWorkspace("al");
    // Four characters as typed but one once the blanks are trimmed, so the length is judged after
    // trimming. workspaceQuery still keeps the text exactly as typed.
    session().folderSearch().searchWorkspace(" a \n");
    EXPECT_TRUE(session().folderSearch().workspaceHits.get().empty());
    EXPECT_FALSE(session().folderSearch().workspaceSearching.get());
    EXPECT_EQ(session().folderSearch().workspaceQuery.get(), " a \n");
    // Far longer than the 250 ms wait, so a search left over from the earlier queries would have
    // started by now.
    scheduler.advance(1s);
    EXPECT_EQ(scheduler.backgroundJobCount(), 0u);
}

TEST_F(FolderSearchTest, AnOlderResultIsNeverPublished)
{
    session().folderSearch().searchWorkspace("alpha");
    scheduler.advance(250ms);
    ASSERT_EQ(scheduler.backgroundJobCount(), 1u);
    session().folderSearch().searchWorkspace("again");  // the walk for "alpha" is dropped
    EXPECT_EQ(scheduler.backgroundJobCount(), 0u);
    scheduler.advance(250ms);
    // The job is already queued when the book moves on, so its result arrives out of date and is
    // thrown away. The searching flag stays up, since it now belongs to the newer query.
    session().folderSearch().searchBook.advance();  // as a newer query would, just before its own task starts
    scheduler.runAllBackgroundJobs();
    EXPECT_TRUE(session().folderSearch().workspaceHits.get().empty());
    EXPECT_TRUE(session().folderSearch().workspaceSearching.get());

    session().folderSearch().searchWorkspace("again");
    scheduler.advance(250ms);
    session().folderSearch().showWorkspaceSearch.set(true);
    session().folderSearch().showWorkspaceSearch.set(false);  // hiding the panel cancels
    scheduler.runAllBackgroundJobs();
    EXPECT_FALSE(session().folderSearch().workspaceSearching.get());
    EXPECT_TRUE(session().folderSearch().workspaceHits.get().empty());
}

TEST_F(FolderSearchTest, OnlyReadableDocumentsInsideTheFolderAreSearched)
{
    const test::TemporaryFolder outside;
    const fs::path secret = outside.write("secret.md", "alpha outside\n");
    fs::create_symlink(secret, files.path() / "w/link.md");
    // The explicit length is six characters of "alpha ", two bytes and a line break. The byte 0xFF
    // never occurs in UTF-8, so the file is not valid text although it holds the query.
    files.write("w/binary.md", std::string("alpha \xff\xfe\n", 9));
    // The match stands at the very start, so only the file's size can keep it out of the hits.
    files.write("w/huge.md", "alpha " + std::string(2'000'001, 'x'));
    std::string many;
    for (int i = 0; i < 100; ++i) many += "alpha " + std::to_string(i) + "\n";
    // Twenty files with 100 matching lines each make 2000 possible hits, of which 80 are kept.
    for (int i = 0; i < 20; ++i) files.write("w/many/" + std::to_string(i) + ".md", many);
    // The search goes by the listed tree, so the new files must be scanned in first.
    folderList().rescanFolders(false);
    scheduler.runAllBackgroundJobs();

    session().folderSearch().searchWorkspace("alpha");
    scheduler.advance(250ms);
    scheduler.runAllBackgroundJobs();
    const auto& hits = session().folderSearch().workspaceHits.get();
    EXPECT_EQ(hits.size(), 80u);
    for (const WorkspaceHit& hit : hits) {
        EXPECT_NE(hit.name, "link.md");
        EXPECT_NE(hit.name, "binary.md");
        EXPECT_NE(hit.name, "huge.md");
    }
    // Hands the link straight to search() as if it had been listed. The link must be refused here
    // too, and not merely be absent from the tree or lost behind the limit of 80.
    EXPECT_EQ(FolderSearch::search(files.path() / "w", {{"link.md", (files.path() / "w/link.md").string(), false, {}}},
                                   "alpha", [] { return false; }),
              std::vector<WorkspaceHit>{});
}

TEST_F(FolderSearchTest, ASingleFileIsSearchedAlone)
{
    const fs::path lone = write("loose/lone.md", "alpha lone\n");
    write("loose/neighbour.md", "alpha neighbour\n");
    // With no folder listed, the search covers the open document alone; the matching file beside
    // it stays out.
    folderList().removeFolder(files.path() / "w");
    openAndFinish(lone);
    session().folderSearch().searchWorkspace("alpha");
    scheduler.advance(250ms);
    scheduler.runAllBackgroundJobs();
    EXPECT_EQ(hitTexts(), std::vector<std::string>{"lone.md:1:alpha lone"});
}

TEST_F(FolderSearchTest, OpeningAHitClosesThePanelAndOpensItsDocument)
{
    session().folderSearch().showWorkspaceSearch.set(true);
    // The path climbs out of the folder. The hit opens nothing and the panel stays, so the panel
    // closes only for a hit that can be opened.
    session().folderSearch().openWorkspaceHit({"../outside.md", "outside.md", 1, "x"});
    scheduler.runAllBackgroundJobs();
    EXPECT_TRUE(session().folderSearch().showWorkspaceSearch.get());
    session().folderSearch().openWorkspaceHit({"sub/b.md", "b.md", 2, "ALPHA again"});
    scheduler.runAllBackgroundJobs();
    EXPECT_FALSE(session().folderSearch().showWorkspaceSearch.get());
    EXPECT_EQ(session().document.get()->url, files.path() / "w/sub/b.md");
    // Opening a hit also makes its document the current entry of the history.
    EXPECT_EQ(session().history.get().current->path, (files.path() / "w/sub/b.md").string());
}

// The hit's path is resolved on a worker: with the way to the folder barred
// while the choice is handled, as a hung mount would bar it, the document
// still opens once the worker can look.
TEST_F(FolderSearchTest, OpeningAHitWaitsForNoDisk)
{
    // A false result means that the folder could not be barred, so the test would prove nothing
    // and is skipped.
    if (!test::AsNobody::whileBarred(files.path(), [&] {
        session().folderSearch().openWorkspaceHit({"sub/b.md", "b.md", 2, "ALPHA again"});
    })) {
        GTEST_SKIP() << "cannot drop privileges";
    }
    // The folder can be reached again by now, and the worker resolves the path only in this call.
    scheduler.runAllBackgroundJobs();
    EXPECT_EQ(session().document.get()->url, files.path() / "w/sub/b.md");
}

} // namespace
} // namespace tolm::session
