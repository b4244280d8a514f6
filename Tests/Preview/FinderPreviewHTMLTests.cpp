/*
 * Checks the HTML preview page of a Markdown file, from the fixed template down to single images.
 * Loading, titles and rendering are tested through make, while embedImages gets hand-built tags so
 * its limits and name decoding can be tried without the renderer. The helpers build the expected
 * markup or cut the article and title out of a finished page. Files live in temporary folders, and
 * an image that cannot be attached must come out as a figure with its text, not as an error.
 */
#include "PreviewFixtures.hpp"
#include "TolmMarkdownPreview/FinderPreviewHTML.hpp"
#include "Support/AsNobody.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace tolm::preview {
namespace {

using test::TemporaryFolder;
namespace Preview = FinderPreviewHTML;

// Inserts both values as given, so callers pass the source percent-encoded and the text
// HTML-escaped. The order of src before alt matters: a tag with alt first is not recognised by
// embedImages.
std::string imageTag(std::string_view source, std::string_view alt)
{
    return "<img src=\"tolmmarkdown-asset://image/" + std::string(source) + "\" alt=\"" + std::string(alt) + "\">";
}

std::string figure(std::string_view text)
{
    return "<figure class=\"missing-image\"><span>" + std::string(text) + "</span></figure>";
}

// The article's content: what stands between its opening and closing lines.
std::string articleOf(const std::string& page)
{
    const std::string open = "<article id=\"content\">\n";
    const std::size_t start = page.find(open);
    // Searched from the back, so a closing tag inside the content would not cut it short. The
    // newline before the tag is part of the match and stays out of the result.
    const std::size_t end = page.rfind("\n</article>");
    if (start == std::string::npos || end == std::string::npos) {
        return "(no article)";
    }
    return page.substr(start + open.size(), end - start - open.size());
}

std::string titleElementOf(const std::string& page)
{
    const std::size_t start = page.find("<title>");
    const std::size_t end = page.find("</title>");
    // 7 is the length of "<title>".
    return start == std::string::npos || end == std::string::npos ? "(none)"
                                                                   : page.substr(start + 7, end - start - 7);
}

// The page as it must come out, with "{{title}}", "{{stylesheet}}" and
// "{{body}}" filled in. The file ends with a newline that the page lacks.
std::string expectedPage(std::string_view escapedTitle, std::string_view stylesheet, std::string_view body)
{
    // Read once and kept for later calls; each call fills in its own copy.
    static const std::string kTemplate = [] {
        std::string text = test::readFile(std::filesystem::path(TOLM_TEST_SOURCE_DIR) / "Fixtures" / "page.html");
        if (text.ends_with('\n')) {
            text.pop_back();
        }
        return text;
    }();
    std::string page = kTemplate;
    std::size_t from = 0;
    for (const auto& [marker, value] : {std::pair{std::string_view("{{title}}"), escapedTitle},
                                        std::pair{std::string_view("{{stylesheet}}"), stylesheet},
                                        std::pair{std::string_view("{{body}}"), body}}) {
        const std::size_t at = page.find(marker, from);
        if (at == std::string::npos) {
            ADD_FAILURE() << "the page fixture has no " << marker;
            continue;
        }
        page.replace(at, marker.size(), value);
        // Continues behind the inserted value, so marker text inside a title or stylesheet is not
        // replaced. This requires the fixture to hold the markers in the order title, stylesheet,
        // body.
        from = at + value.size();
    }
    return page;
}

TEST(FinderPreviewPage, IsTheFixedTemplateAroundTitleStylesheetAndBody)
{
    const struct {
        std::string title, stylesheet, body, escapedTitle;
    } cases[] = {
        {"Notes", "p { margin: 0; }\nh1 { color: red; }", "<p>One</p>\n<p>Two</p>", "Notes"},
        // An empty stylesheet leaves an empty line after <style>.
        {"", "", "", ""},
        {"a < b & 'c' \"d\"", "", "<p>x</p>", "a &lt; b &amp; &#39;c&#39; &quot;d&quot;"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Preview::page(c.title, c.body, c.stylesheet), expectedPage(c.escapedTitle, c.stylesheet, c.body))
            << c.title;
    }
    EXPECT_NE(Preview::page("", "", "").find("<style>\n\n@media (prefers-color-scheme: dark) {\n"), std::string::npos);
    // The page ends right after the closing tag, without a newline.
    EXPECT_TRUE(Preview::page("", "", "").ends_with("</html>"));
}

TEST(FinderPreviewMake, ALoadFailureGivesItsOneParagraphPage)
{
    TemporaryFolder folder;
    const auto tooLarge = folder.write("big.md", std::string(2'000'001, 'a'));
    // 0xE9 is "é" in Latin-1, but in UTF-8 it opens a three-byte sequence, which the newline
    // cannot continue.
    const auto notUTF8 = folder.write("latin1.md", "caf\xE9\n");
    // The explicit length of 6 keeps the NUL bytes, which would otherwise end the literal early.
    // FF FE is the UTF-16 little-endian byte order mark and is no valid UTF-8.
    const auto utf16 = folder.write("utf16.md", std::string("\xFF\xFE#\0 \0", 6));
    // The content is fine, so only the file's type can be the reason for refusal.
    const auto otherType = folder.write("notes.txt", "# Fine text\n");
    // A folder whose name ends like a document's must fail as unreadable.
    std::filesystem::create_directory(folder.path() / "folder.md");
    const struct {
        std::filesystem::path file;
        std::string message;
    } cases[] = {
        {tooLarge, "This document is too large to preview."},
        {notUTF8, "This document is not valid UTF-8."},
        {utf16, "This document is not valid UTF-8."},
        {folder.path() / "missing.md", "This document could not be read."},
        {otherType, "This document could not be read."},
        {folder.path() / "folder.md", "This document could not be read."},
    };
    for (const auto& c : cases) {
        const Preview::Result result = Preview::make(c.file, "body { color: red; }");
        EXPECT_EQ(result.title, "") << c.file;
        EXPECT_TRUE(result.attachments.empty()) << c.file;
        // The stylesheet is applied to the failure page too, and the title is left empty.
        EXPECT_EQ(result.page, expectedPage("", "body { color: red; }", "<p>" + c.message + "</p>")) << c.file;
    }
}

TEST(FinderPreviewMake, AFileWithoutReadAccessCannotBeRead)
{
    TemporaryFolder folder;
    const auto locked = folder.write("locked.md", "# Locked\n");
    ::chmod(locked.c_str(), 0);
    // Opens the way to the folder for the other user, so that the file's own mode 0 is what
    // refuses the read.
    tolm::test::AsNobody::openToEveryone(folder.path());
    // Needed because root may read a file whatever its mode. Declared after folder, so it is
    // destroyed before the folder is.
    tolm::test::AsNobody nobody;
    if (!nobody.changed()) {
        GTEST_SKIP() << "cannot drop privileges";
    }
    EXPECT_EQ(articleOf(Preview::make(locked, "").page), "<p>This document could not be read.</p>");
}

TEST(FinderPreviewMake, TrimsAndEscapesTheRenderedTitle)
{
    TemporaryFolder folder;
    const struct {
        std::string source, title, titleElement;
    } cases[] = {
        {"# Plain title\n\ntext\n", "Plain title", "Plain title"},
        // No-break spaces survive the parser's own trimming; the page trims them.
        {"# \xC2\xA0Spaced\xC2\xA0\xE2\x80\x83\n", "Spaced", "Spaced"},
        {"# Fish & Chips < 3\n", "Fish & Chips < 3", "Fish &amp; Chips &lt; 3"},
        // Inline HTML is no part of a heading's text.
        {"# Fish <b>Chips</b>\n", "Fish Chips", "Fish Chips"},
        {"Only text, no heading.\n", "", ""},
    };
    for (const auto& c : cases) {
        const auto file = folder.write("doc.md", c.source);
        const Preview::Result result = Preview::make(file, "");
        // The result's title is plain text; only the page's title element is escaped.
        EXPECT_EQ(result.title, c.title) << c.source;
        EXPECT_EQ(titleElementOf(result.page), c.titleElement) << c.source;
    }
}

TEST(FinderPreviewMake, RendersInPreviewModeAndEmbedsTheDocumentsImages)
{
    TemporaryFolder folder;
    folder.write("pics/red.png", test::solidPNG({255, 0, 0}));
    folder.write("pics/Tom & Jerry's 1.gif", "gif");
    folder.write("other.md", "# Other\n");
    const auto file = folder.write("doc.md", "# Doc\n\n![red](pics/red.png) and [other](other.md)\n\n"
                                             "![gone](pics/gone.png)\n\n![\"T&J\"](<pics/Tom & Jerry's 1.gif>)\n");
    const Preview::Result result = Preview::make(file, "");
    // Three images are named, but the missing one gets no attachment.
    ASSERT_EQ(result.attachments.size(), 2u);
    // The gif stands last in the document and still gets image1, because keys are given from the
    // end.
    EXPECT_EQ(result.attachments[0], (Preview::Attachment{"image1", "gif", "image/gif"}));
    EXPECT_EQ(result.attachments[1].key, "image2");
    EXPECT_EQ(result.attachments[1].typeIdentifier, "image/png");
    EXPECT_EQ(result.attachments[1].data, test::readFile(folder.path() / "pics/red.png"));
    const std::string article = articleOf(result.page);
    EXPECT_NE(article.find("<img src=\"cid:image2\" alt=\"red\">"), std::string::npos) << article;
    EXPECT_NE(article.find("<img src=\"cid:image1\" alt=\"&quot;T&amp;J&quot;\">"), std::string::npos) << article;
    // A link to another document keeps its text but loses its target.
    EXPECT_NE(article.find("<span class=\"doc-link\">other</span>"), std::string::npos) << article;
    EXPECT_NE(article.find(figure("gone")), std::string::npos) << article;
    // No internal image address may remain once the images are embedded.
    EXPECT_EQ(article.find("tolmmarkdown-asset:"), std::string::npos) << article;
}

TEST(FinderPreviewEmbedImages, AttachesEachPathOnceAndNumbersFromTheEnd)
{
    TemporaryFolder folder;
    const std::string png = test::solidPNG({255, 0, 0});
    folder.write("a.png", png);
    folder.write("b.gif", "GIF89a-not-really");

    const Preview::EmbeddedImages same = Preview::embedImages(
        "<p>" + imageTag("a.png", "1") + imageTag("a.png", "2") + "</p>" + imageTag("a.png", "3"), folder.path());
    EXPECT_EQ(same.body, "<p><img src=\"cid:image1\" alt=\"1\"><img src=\"cid:image1\" alt=\"2\"></p>"
                         "<img src=\"cid:image1\" alt=\"3\">");
    // Three tags with one path share one attachment and one key.
    ASSERT_EQ(same.attachments.size(), 1u);
    EXPECT_EQ(same.attachments[0], (Preview::Attachment{"image1", png, "image/png"}));

    // The later image of the document gets the first key.
    const Preview::EmbeddedImages two =
        Preview::embedImages(imageTag("a.png", "earlier") + "\n" + imageTag("b.gif", ""), folder.path());
    EXPECT_EQ(two.body, "<img src=\"cid:image2\" alt=\"earlier\">\n<img src=\"cid:image1\" alt=\"\">");
    ASSERT_EQ(two.attachments.size(), 2u);
    // Attachments are listed by key, which is the reverse of their order in the document.
    EXPECT_EQ(two.attachments[0], (Preview::Attachment{"image1", "GIF89a-not-really", "image/gif"}));
    EXPECT_EQ(two.attachments[1], (Preview::Attachment{"image2", png, "image/png"}));
}

TEST(FinderPreviewEmbedImages, KeepsTheLast32DistinctImages)
{
    TemporaryFolder folder;
    std::string body;
    // One image more than the 32 that fit. Counting from the end, img33 becomes image1 and img2
    // becomes image32, so img1 finds no place and turns into a figure.
    for (int i = 1; i <= 33; ++i) {
        const std::string name = "img" + std::to_string(i) + ".png";
        folder.write(name, "png bytes " + std::to_string(i));
        body += imageTag(name, "n" + std::to_string(i));
    }
    // A path already attached needs no free slot.
    body += imageTag("img33.png", "repeat");
    // The repeated img33.png is met first from the end and takes image1; its earlier tag then
    // reuses that key.
    const Preview::EmbeddedImages embedded = Preview::embedImages(body, folder.path());
    ASSERT_EQ(embedded.attachments.size(), 32u);
    EXPECT_TRUE(embedded.body.starts_with(figure("n1") + "<img src=\"cid:image32\" alt=\"n2\">")) << embedded.body;
    EXPECT_TRUE(embedded.body.ends_with("<img src=\"cid:image1\" alt=\"n33\"><img src=\"cid:image1\" alt=\"repeat\">"))
        << embedded.body;
    EXPECT_EQ(embedded.attachments.front().data, "png bytes 33");
    EXPECT_EQ(embedded.attachments.back().data, "png bytes 2");
}

TEST(FinderPreviewEmbedImages, RefusesWhatIsNotARegularImageInsideTheFolderWithinTheLimits)
{
    TemporaryFolder outside;
    outside.write("secret.png", "outside bytes");
    TemporaryFolder folder;
    folder.write("empty.png", "");
    folder.write("huge.png", std::string(5'000'001, 'x'));
    // Exactly 5,000,000 bytes still passes, and the file above with one byte more does not.
    folder.write("limit.png", std::string(5'000'000, 'y'));
    folder.write("notes.txt", "text");
    std::filesystem::create_directory(folder.path() / "dir.png");
    // The target is a non-empty png, so it is the link out of the folder that must be refused, not
    // the content.
    std::filesystem::create_symlink(outside.path() / "secret.png", folder.path() / "link.png");
    ASSERT_EQ(::mkfifo((folder.path() / "pipe.png").c_str(), 0600), 0);
    // Percent escapes are part of the test: %2F decodes to a slash and %00 to a NUL, so a check of
    // the undecoded name alone would miss those rows.
    const struct {
        std::string source;
        bool attached;
    } cases[] = {
        {"empty.png", false},
        {"huge.png", false},
        {"limit.png", true},
        {"notes.txt", false},
        {"dir.png", false},
        {"link.png", false},
        {"pipe.png", false},  // never opened, so nothing blocks
        {"missing.png", false},
        {"..%2Fsecret.png", false},
        {"../" + outside.path().filename().string() + "/secret.png", false},
        {"%2Fetc%2Fpasswd.png", false},
        {"a%00b.png", false},
        {"c:d.png", false},
    };
    for (const auto& c : cases) {
        const Preview::EmbeddedImages embedded = Preview::embedImages(imageTag(c.source, "alt"), folder.path());
        if (c.attached) {
            EXPECT_EQ(embedded.body, "<img src=\"cid:image1\" alt=\"alt\">") << c.source;
            ASSERT_EQ(embedded.attachments.size(), 1u) << c.source;
            EXPECT_EQ(embedded.attachments[0].data.size(), 5'000'000u);
        } else {
            // The text survives the refusal, so the reader still learns what the image was about.
            EXPECT_EQ(embedded.body, figure("alt")) << c.source;
            EXPECT_TRUE(embedded.attachments.empty()) << c.source;
        }
    }
}

TEST(FinderPreviewEmbedImages, DecodesEscapedAndPercentEncodedNames)
{
    TemporaryFolder folder;
    folder.write("Tom & Jerry's.png", "tj");
    folder.write("my photo.jpeg", "photo");
    // The name holds a bare percent sign, which a correct source writes as %25.
    folder.write("caf\xC3\xA9/100%.webp", "cafe");
    folder.write("%zz.svg", "<svg/>");
    // A source is unwrapped in two layers, entities and percent escapes:
    // "Tom%20&amp;%20Jerry&#39;s.png" must lead to the file "Tom & Jerry's.png".
    const struct {
        std::string source;
        std::string data;
        std::string type;
    } cases[] = {
        {"Tom%20&amp;%20Jerry&#39;s.png", "tj", "image/png"},
        {"my%20photo.jpeg", "photo", "image/jpeg"},
        {"caf%C3%A9/100%25.webp", "cafe", "image/webp"},
        // A malformed escape is taken as written.
        {"%zz.svg", "<svg/>", "image/svg+xml"},
    };
    for (const auto& c : cases) {
        const Preview::EmbeddedImages embedded = Preview::embedImages(imageTag(c.source, "x"), folder.path());
        ASSERT_EQ(embedded.attachments.size(), 1u) << c.source;
        EXPECT_EQ(embedded.attachments[0].data, c.data) << c.source;
        EXPECT_EQ(embedded.attachments[0].typeIdentifier, c.type) << c.source;
        EXPECT_EQ(embedded.body, "<img src=\"cid:image1\" alt=\"x\">") << c.source;
    }
}

TEST(FinderPreviewEmbedImages, MissingImagesShowTheirTextAndLookAlikesStay)
{
    TemporaryFolder folder;
    // This file exists, so a look-alike tag taken for a real one would gain an attachment and be
    // noticed.
    folder.write("a.png", "a");
    // The text is already escaped in the tag and must be carried over as it is, not escaped a
    // second time.
    EXPECT_EQ(Preview::embedImages(imageTag("gone.png", "A &quot;quoted&quot; cat"), folder.path()).body,
              figure("A &quot;quoted&quot; cat"));
    // An empty text would leave an empty figure, so a fixed phrase takes its place.
    EXPECT_EQ(Preview::embedImages(imageTag("gone.png", ""), folder.path()).body, figure("Image unavailable"));

    // Each tag misses the expected form in one way: another host, another scheme, an empty path,
    // alt before src, or escaped text inside code. The empty body must pass through as well.
    const std::string untouched[] = {
        "<img src=\"tolmmarkdown-asset://bundle/a.png\" alt=\"x\">",
        "<img src=\"https://image/a.png\" alt=\"x\">",
        "<img src=\"tolmmarkdown-asset://image/\" alt=\"x\">",
        "<img alt=\"x\" src=\"tolmmarkdown-asset://image/a.png\">",
        "<code>&lt;img src=&quot;tolmmarkdown-asset://image/a.png&quot; alt=&quot;x&quot;&gt;</code>",
        "",
    };
    for (const std::string& body : untouched) {
        const Preview::EmbeddedImages embedded = Preview::embedImages(body, folder.path());
        EXPECT_EQ(embedded.body, body);
        EXPECT_TRUE(embedded.attachments.empty()) << body;
    }
}

TEST(FinderPreviewImageType, KnowsTheRenderersImageExtensions)
{
    // The files are not created here, so the name alone decides. Case does not matter, only the
    // last extension counts ("b.png.txt" has no image type), and a file simply called "png" has no
    // extension.
    const struct {
        std::string file;
        std::optional<std::string> type;
    } cases[] = {
        {"/a/b.png", "image/png"},   {"/a/B.PNG", "image/png"},       {"/a/b.jpg", "image/jpeg"},
        {"/a/b.JPEG", "image/jpeg"}, {"/a/b.gif", "image/gif"},       {"/a/b.webp", "image/webp"},
        {"/a/b.svg", "image/svg+xml"}, {"/a/b.bmp", std::nullopt},    {"/a/b", std::nullopt},
        {"/a/png", std::nullopt},    {"/a/b.png.txt", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Preview::imageType(c.file), c.type) << c.file;
    }
}

} // namespace
} // namespace tolm::preview
