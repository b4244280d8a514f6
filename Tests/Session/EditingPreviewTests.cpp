/*
 * Checks the preview rendered from the draft while a document is being edited. A render request
 * queues a background job, and its result is kept if it is still the newest and the preview is
 * still wanted. The tests step the scheduler by hand to change the draft, the mode or the preview
 * between request and result, then compare previewSnapshotGeneration with previewGeneration or
 * look at the HTML.
 */
#include "Session/EditingPreview.hpp"
#include "Session/SourceEditing.hpp"
#include "SessionFixture.hpp"

#include <gtest/gtest.h>

namespace tolm::session {
namespace {

class EditingPreview : public SessionFixture {
protected:
    // The base set-up runs first because writing and opening files depend on it. Editing and the
    // preview are both switched on, since a render's result is dropped when either is off.
    void SetUp() override
    {
        SessionFixture::SetUp();
        write("w/notes/pic.png", "png");
        openAndFinish(write("w/notes/a.md", "# Saved\n\n![p](pic.png)\n"));
        auto& s = session();
        s.sourceEditing().interaction.set(DocumentInteraction::editing);
        s.editingPreview().showEditingPreview.set(true);
    }

    // Replaces the whole draft and asks for a render, but doesn't run it; the job waits until the
    // test runs the scheduler.
    void type(const std::string& text)
    {
        OpenDocument document = *session().document.get();
        document.draft = text;
        session().document.set(document);
        session().editingPreview().render();
    }
};

TEST_F(EditingPreview, WithoutADraftThePreviewShowsTheSavedText)
{
    // Opening left no draft, so the render falls back to the document's source, whose heading is
    // "Saved".
    session().editingPreview().render();
    scheduler.runAllBackgroundJobs();
    EXPECT_EQ(session().editingPreview().previewHeadings.get().at(0).text(), "Saved");
    EXPECT_EQ(session().editingPreview().previewSnapshotGeneration.get(), session().editingPreview().previewGeneration);
}

TEST_F(EditingPreview, TheNewestRequestWinsWithOneRenderRunning)
{
    // Five requests queue one job: the first starts a render, and the later four collapse into a
    // single waiting request.
    for (const char* text : {"# 1", "# 12", "# 123", "# 1234", "# 12345"}) type(text);
    EXPECT_EQ(scheduler.backgroundJobCount(), 1u);  // the others wait as one request
    scheduler.runBackgroundJob(0);                   // the first render is stale when it ends
    EXPECT_EQ(session().editingPreview().previewSnapshotGeneration.get(), 0);
    // The end of the stale render starts one more, which takes the latest draft, "# 12345", and
    // skips the three in between.
    EXPECT_EQ(scheduler.backgroundJobCount(), 1u);
    scheduler.runBackgroundJob(0);
    EXPECT_EQ(session().editingPreview().previewHeadings.get().at(0).text(), "12345");
    EXPECT_EQ(session().editingPreview().previewSnapshotGeneration.get(), session().editingPreview().previewGeneration);
    EXPECT_EQ(scheduler.backgroundJobCount(), 0u);
}

TEST_F(EditingPreview, ARenderEndingAfterEditingStoppedIsDropped)
{
    type("# New");
    session().sourceEditing().interaction.set(DocumentInteraction::reading);
    scheduler.runAllBackgroundJobs();
    EXPECT_EQ(session().editingPreview().previewBodyHTML.get(), "");

    session().sourceEditing().interaction.set(DocumentInteraction::editing);
    type("# Newer");
    // The second way to lose interest: editing goes on, but the preview is hidden before the
    // render ends.
    session().editingPreview().showEditingPreview.set(false);
    scheduler.runAllBackgroundJobs();
    EXPECT_EQ(session().editingPreview().previewBodyHTML.get(), "");
}

TEST_F(EditingPreview, AResetWhileRenderingLeavesThePreviewEmpty)
{
    type("# One");
    scheduler.runAllBackgroundJobs();
    ASSERT_NE(session().editingPreview().previewBodyHTML.get(), "");
    session().editingPreview().previewHeading.set("one");
    session().editingPreview().previewScrollToken.set(3);
    session().editingPreview().editingSyncSide = EditingSyncSide::preview;

    session().editingPreview().showEditingPreview.set(true);
    // Leaves one render queued and one request waiting, so the reset has to cancel both for the
    // preview to stay empty.
    type("# Two");
    type("# Three");
    session().editingPreview().reset();
    scheduler.runAllBackgroundJobs();
    EXPECT_FALSE(session().editingPreview().showEditingPreview.get());
    EXPECT_EQ(session().editingPreview().previewBodyHTML.get(), "");
    EXPECT_TRUE(session().editingPreview().previewHeadings.get().empty());
    EXPECT_EQ(session().editingPreview().previewSnapshotGeneration.get(), 0);
    EXPECT_EQ(session().editingPreview().previewHeading.get(), std::nullopt);
    EXPECT_EQ(session().editingPreview().previewScrollToken.get(), 0);
    EXPECT_EQ(session().editingPreview().editingSyncSide, std::nullopt);
}

TEST_F(EditingPreview, ImagesResolveAgainstTheListedFolderOrTheDocumentsFolder)
{
    // With no folder listed, the base is the document's own folder, so the path is just pic.png.
    type("![p](pic.png)");
    scheduler.runAllBackgroundJobs();
    EXPECT_NE(session().editingPreview().previewBodyHTML.get().find("tolmmarkdown-asset://image/pic.png"),
              std::string::npos);

    // With w listed, paths are counted from there, so the same image becomes notes/pic.png.
    folders->roots = {files.path() / "w"};
    type("![p](pic.png) ");
    scheduler.runAllBackgroundJobs();
    EXPECT_NE(session().editingPreview().previewBodyHTML.get().find("tolmmarkdown-asset://image/notes/pic.png"),
              std::string::npos);
}

} // namespace
} // namespace tolm::session
