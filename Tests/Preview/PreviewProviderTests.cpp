/*
 * Checks the preview provider when it is called directly, and then a plugin module loaded at run
 * time and asked for the same kind of preview. The provider answers at once with a reply that has
 * a type and a size but no page. The first call of data() reads the file, fills in title, encoding
 * and attachments and keeps the result, so a test must call data() before it looks at those
 * fields. The stylesheet is kept for the whole process, which is why its cases run in child
 * processes.
 */
#include "PreviewFixtures.hpp"
#include "TolmMarkdownPreview/Host/PreviewPlugin.hpp"
#include "TolmMarkdownPreview/PreviewProvider.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace tolm::preview {
namespace {

using test::TemporaryFolder;

// Works because the provider calls back before providePreview returns; the callback writes to a
// local variable, and a later call would find it gone. If no call comes, the result is null. The
// provider is a temporary, so the reply has to stay usable after it is destroyed.
std::unique_ptr<PreviewReply> requestPreview(const std::filesystem::path& file)
{
    std::unique_ptr<PreviewReply> answered;
    PreviewProvider().providePreview(file, [&](std::unique_ptr<PreviewReply> reply) { answered = std::move(reply); });
    return answered;
}

TEST(PreviewProvider, AnswersWithAnHTMLReplyBeforeTheFileIsRead)
{
    TemporaryFolder folder;
    const auto file = folder.path() / "later.md";
    // The file does not exist yet when the request is answered.
    std::unique_ptr<PreviewReply> reply = requestPreview(file);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->contentType(), "text/html");
    EXPECT_EQ(reply->width(), 800);
    EXPECT_EQ(reply->height(), 1100);
    // Title and attachments are still empty, since nothing has asked for the data yet.
    EXPECT_EQ(reply->title, "");
    EXPECT_TRUE(reply->attachments.empty());

    folder.write("later.md", "# Written Later\n");
    const PreviewReply::Data& data = reply->data();
    ASSERT_TRUE(std::holds_alternative<std::string>(data));
    EXPECT_NE(std::get<std::string>(data).find("<title>Written Later</title>"), std::string::npos);
    EXPECT_EQ(reply->title, "Written Later");
    EXPECT_EQ(reply->stringEncoding, "UTF-8");

    // The data is produced once: a later change of the file is not seen.
    folder.write("later.md", "# Changed\n");
    // The addresses are compared, not the text: a second call must return the very same object
    // instead of building a new one.
    EXPECT_EQ(&reply->data(), &data);
    EXPECT_EQ(reply->title, "Written Later");
}

TEST(PreviewProvider, FillsTitleAndAttachmentsFromThePage)
{
    TemporaryFolder folder;
    folder.write("one.png", test::solidPNG({0, 0, 255}));
    folder.write("two.jpg", "jpeg bytes");
    // The spaces around the heading text must not reach the title.
    const auto file = folder.write("doc.md", "#   Two Pictures  \n\n![one](one.png)\n\n![two](two.jpg)\n");
    std::unique_ptr<PreviewReply> reply = requestPreview(file);
    // This call comes first because it fills the title and the attachments checked below.
    const auto& page = std::get<std::string>(reply->data());
    EXPECT_EQ(reply->title, "Two Pictures");
    ASSERT_EQ(reply->attachments.size(), 2u);
    for (const PreviewReplyAttachment& attachment : reply->attachments) {
        EXPECT_NE(page.find("src=\"cid:" + attachment.key + "\""), std::string::npos) << attachment.key;
    }
    // two.jpg comes last in the document and gets the first number.
    EXPECT_EQ(reply->attachments[0],
              (PreviewReplyAttachment{"image1", "jpeg bytes", "image/jpeg"}));
    EXPECT_EQ(reply->attachments[1].key, "image2");
    EXPECT_EQ(reply->attachments[1].contentType, "image/png");
}

TEST(PreviewProvider, ATooLargeFileGivesAnEmptyTitleAndItsMessage)
{
    TemporaryFolder folder;
    // The file has 2,000,006 bytes and begins with a proper heading. The empty title below shows
    // that the heading is not used once the file is refused.
    const auto file = folder.write("big.md", "# Big\n" + std::string(2'000'000, 'x'));
    std::unique_ptr<PreviewReply> reply = requestPreview(file);
    ASSERT_TRUE(reply);
    const auto& page = std::get<std::string>(reply->data());
    EXPECT_EQ(reply->title, "");
    EXPECT_NE(page.find("<p>This document is too large to preview.</p>"), std::string::npos);
}

// The stylesheet is kept for the life of the process, so each case runs in a
// child process of its own with its own resource folder.
void expectStylesheet(const std::map<std::string, std::string>& files, const std::string& expected)
{
    // The parent sees only the exit status of the child. It is 0 when the first text is the
    // expected one and the second request still returns it after both files were changed.
    EXPECT_EXIT(
        {
            TemporaryFolder resources;
            for (const auto& [name, text] : files) {
                resources.write(name, text);
            }
            ::setenv("TOLM_MARKDOWN_RESOURCES", resources.path().c_str(), 1);
            const std::string first = PreviewProvider::stylesheet();
            // Read once: a change on disk is not seen by a later request.
            resources.write("reader.css", "changed");
            resources.write("Web/reader.css", "changed");
            const bool kept = PreviewProvider::stylesheet() == first;
            std::exit(first == expected && kept ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "")
        << "expected \"" << expected << "\"";
}

TEST(PreviewProviderDeathTest, TakesTheRootStylesheetThenTheWebOne)
{
    // In this style the child starts the test program afresh instead of forking. A stylesheet
    // already read by another test in this process is therefore not inherited.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    expectStylesheet({{"reader.css", "root {}"}, {"Web/reader.css", "web {}"}}, "root {}");
    expectStylesheet({{"Web/reader.css", "web {}"}}, "web {}");
    // An empty root file counts as absent, and so does one that is not valid UTF-8: the lone byte
    // E9 in the next case starts a sequence that never continues.
    expectStylesheet({{"reader.css", ""}, {"Web/reader.css", "web {}"}}, "web {}");
    expectStylesheet({{"reader.css", "caf\xE9"}, {"Web/reader.css", "web {}"}}, "web {}");
    // With nothing usable in either place the stylesheet is empty rather than an error.
    expectStylesheet({{"reader.css", ""}, {"Web/reader.css", ""}}, "");
    expectStylesheet({}, "");
}

TEST(PreviewPlugin, TheModuleAnswersThroughItsCEntryPoint)
{
    const auto loaded = PreviewPlugin::load(TOLM_PREVIEW_PLUGIN);
    ASSERT_TRUE(loaded) << loaded.error();
    // The reference points into `loaded`, which must stay alive as long as the plugin is used.
    const PreviewPlugin& plugin = *loaded;

    TemporaryFolder folder;
    folder.write("pic.png", test::solidPNG({0, 200, 0}));
    const auto file = folder.write("doc.md", "# From C\n\n![pic](pic.png)\n");
    const auto answered = plugin.preview(file);
    ASSERT_TRUE(answered) << answered.error();
    const PreviewDocument& document = *answered;
    EXPECT_EQ(document.contentType, "text/html");
    EXPECT_EQ(document.width, 800);
    EXPECT_EQ(document.height, 1100);
    EXPECT_EQ(document.title, "From C");
    EXPECT_EQ(document.textEncoding, "UTF-8");
    EXPECT_NE(document.page.find("<img src=\"cid:image1\" alt=\"pic\">"), std::string::npos);
    ASSERT_EQ(document.attachments.size(), 1u);
    // The attachment must hold the bytes of the file unchanged.
    EXPECT_EQ(document.attachments[0],
              (PreviewDocument::Part{"image1", "image/png", test::readFile(folder.path() / "pic.png")}));
}

TEST(PreviewPlugin, RefusesWhatIsNotThePlugin)
{
    TemporaryFolder folder;
    const auto notALibrary = folder.write("fake.so", "not a library");
    // The refused locations are a missing file, a file that is no library, an empty path and a
    // bare library name. On a glibc system the last is a genuine library, so being loadable is not
    // enough.
    for (const std::filesystem::path& location :
         {folder.path() / "missing.so", notALibrary, std::filesystem::path(), std::filesystem::path("libm.so.6")}) {
        const auto loaded = PreviewPlugin::load(location);
        ASSERT_FALSE(loaded) << location;
        // A refusal must come with a reason.
        EXPECT_FALSE(loaded.error().empty()) << location;
    }
}

} // namespace
} // namespace tolm::preview
