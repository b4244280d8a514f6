/*
 * Runs the preview host as a child process on files made by the tests and checks the MHTML that
 * comes out, then calls the MHTML writer directly to check its header encoding and line lengths.
 * Most host tests go through previewOf, which expects exit status 0 and parses the output file;
 * those about standard output, errors and devices run the command themselves. The writer tests
 * that build a PreviewDocument in memory read the text back with the same parser, so content and
 * line form are checked on one output.
 */
#include "PreviewFixtures.hpp"
#include "TolmMarkdownPreview/Host/MHTMLWriter.hpp"

#include <glib.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <sstream>
#include <string>

namespace tolm::preview {
namespace {

using test::MHTMLDocument;
using test::TemporaryFolder;

const std::string kHost = TOLM_PREVIEW_HOST;

// Runs the host on `file`, writing next to it, and reads what it wrote.
MHTMLDocument previewOf(const std::filesystem::path& file)
{
    const auto output = file.parent_path() / "out.mhtml";
    const test::CommandResult run = test::runCommand({kHost, file.string(), output.string()});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    // With an output file named, nothing may be printed to standard output.
    EXPECT_EQ(run.out, "");
    auto document = test::parseMHTML(test::readFile(output));
    EXPECT_TRUE(document) << "not an MHTML document";
    // EXPECT does not end the test, so an unreadable result goes back as an empty document.
    // Callers that ASSERT the number of parts stop there, before they index into them.
    return document.value_or(MHTMLDocument{});
}

// Counts matches that do not overlap: "aa" occurs once in "aaa". `what` must not be empty, or the
// search would find the same place for ever.
std::size_t count(const std::string& text, const std::string& what)
{
    std::size_t found = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) {
        ++found;
    }
    return found;
}

TEST(PreviewHost, WritesThePageFirstAndEachImageAsAPartOfItsOwn)
{
    TemporaryFolder folder;
    const std::string red = test::solidPNG({255, 0, 0});
    folder.write("img/red.png", red);
    folder.write("photo.jpg", "jpeg bytes");
    // The red picture is named twice and the photo once, so that sharing of one attachment between
    // two places can be seen.
    const auto file = folder.write("Doc \xC3\xA9.md", "# Caf\xC3\xA9 notes\n\n![red](img/red.png)\n\n![red again](img/red.png)\n\n"
                                                     "![photo](photo.jpg)\n");
    const MHTMLDocument document = previewOf(file);
    EXPECT_EQ(document.headers.at("mime-version"), "1.0");
    EXPECT_NE(document.headers.at("content-type").find("multipart/related;"), std::string::npos);
    EXPECT_NE(document.headers.at("content-type").find("type=\"text/html\""), std::string::npos);
    EXPECT_EQ(document.headers.at("subject"), mimeHeaderText("Caf\xC3\xA9 notes"));
    // The page and two distinct images; the second use of red.png adds no part.
    ASSERT_EQ(document.parts.size(), 3u);

    const test::MHTMLPart& page = document.parts[0];
    EXPECT_EQ(page.headers.at("content-type"), "text/html; charset=UTF-8");
    // The space becomes %20 and the two UTF-8 bytes of the accented letter become %C3%A9.
    EXPECT_EQ(page.headers.at("content-location"), "file://" + folder.path().string() + "/Doc%20%C3%A9.md");
    EXPECT_TRUE(page.body.starts_with("<!DOCTYPE html>\n")) << page.body.substr(0, 100);
    // Numbers run from the end of the document: the photo comes last in the source and is image1,
    // while the red picture, used twice, is image2.
    EXPECT_EQ(count(page.body, "src=\"cid:image2\""), 2u);
    EXPECT_EQ(count(page.body, "src=\"cid:image1\""), 1u);

    EXPECT_EQ(document.parts[1].headers.at("content-id"), "<image1>");
    EXPECT_EQ(document.parts[1].headers.at("content-type"), "image/jpeg");
    EXPECT_EQ(document.parts[1].body, "jpeg bytes");
    EXPECT_EQ(document.parts[2].headers.at("content-id"), "<image2>");
    EXPECT_EQ(document.parts[2].headers.at("content-type"), "image/png");
    EXPECT_EQ(document.parts[2].body, red);
}

TEST(PreviewHost, OnlyImagesInsideTheFolderWithinTheLimitsTravel)
{
    TemporaryFolder outside;
    outside.write("secret.png", test::solidPNG({1, 2, 3}));
    TemporaryFolder folder;
    folder.write("doc/ok.png", test::solidPNG({0, 0, 0}));
    // The contents are no real PNG, but that is not what keeps it out: the "jpeg bytes" of the
    // test above are attached. The size of 5,000,001 bytes is what differs.
    folder.write("doc/huge.png", std::string(5'000'001, 'x'));
    // The link's own path lies inside the document's folder, so the refusal must come from where
    // it leads.
    std::filesystem::create_symlink(outside.path() / "secret.png", folder.path() / "doc/escape.png");
    // This file is in the temporary folder but one level above doc.md. It shows that the limit is
    // the folder of the document itself.
    folder.write("above.png", test::solidPNG({9, 9, 9}));
    const auto file = folder.write("doc/doc.md",
                                   "![ok](ok.png) ![missing](missing.png) ![huge](huge.png)\n"
                                   "![escape](escape.png) ![above](../above.png) ![abs](" +
                                       outside.path().string() + "/secret.png) ![web](https://example.com/a.png)\n");
    const MHTMLDocument document = previewOf(file);
    // The page and ok.png, out of seven images named in the source.
    ASSERT_EQ(document.parts.size(), 2u);
    EXPECT_EQ(document.parts[1].body, test::readFile(folder.path() / "doc/ok.png"));
    const std::string& page = document.parts[0].body;
    EXPECT_NE(page.find("<img src=\"cid:image1\" alt=\"ok\">"), std::string::npos);
    // An image that is left out still shows its alt text, so the reader sees that something is
    // missing.
    for (const std::string text : {"missing", "huge", "escape", "above", "abs", "web"}) {
        EXPECT_NE(page.find("<figure class=\"missing-image\"><span>" + text + "</span></figure>"), std::string::npos)
            << text;
    }
}

TEST(PreviewHost, AttachesAtMost32Images)
{
    TemporaryFolder folder;
    std::string source;
    for (int i = 1; i <= 40; ++i) {
        // Each picture gets its own shade of blue, from 1 to 40, so no two files have the same
        // bytes.
        folder.write("i" + std::to_string(i) + ".png", test::solidPNG({0, 0, static_cast<std::uint8_t>(i)}, 2, 2));
        source += "![n" + std::to_string(i) + "](i" + std::to_string(i) + ".png)\n";
    }
    const MHTMLDocument document = previewOf(folder.write("doc.md", source));
    // One page and 32 images.
    ASSERT_EQ(document.parts.size(), 33u);
    const std::string& page = document.parts[0].body;
    // 40 images less the 32 attached leaves 8, and these are the first ones, n1 to n8.
    EXPECT_EQ(count(page, "<figure class=\"missing-image\">"), 8u);
    EXPECT_NE(page.find("<span>n8</span>"), std::string::npos);
    // Image k belongs to n(41 - k): n9 is the earliest one still attached and has number 32, and
    // n40 has number 1.
    EXPECT_NE(page.find("<img src=\"cid:image32\" alt=\"n9\">"), std::string::npos);
    EXPECT_NE(page.find("<img src=\"cid:image1\" alt=\"n40\">"), std::string::npos);
}

TEST(PreviewHost, AnyFileGivesAOneLinePage)
{
    TemporaryFolder folder;
    // A FIFO without a writer must not hold the host up.
    ASSERT_EQ(::mkfifo((folder.path() / "pipe.md").c_str(), 0600), 0);
    std::string binary;
    for (int i = 0; i < 4096; ++i) {
        // The first two bytes are 7 and 138. The second, 0x8A, is a UTF-8 continuation byte with
        // no lead byte before it, so the text is invalid from the start.
        binary.push_back(static_cast<char>((i * 131 + 7) % 256));
    }
    // The last four messages are the same on purpose: a missing file, a PNG, a folder and a FIFO
    // are not told apart in the page.
    const struct {
        std::filesystem::path file;
        std::string message;
    } cases[] = {
        {folder.write("binary.md", binary), "This document is not valid UTF-8."},
        {folder.write("huge.md", std::string(3'000'000, '#')), "This document is too large to preview."},
        {folder.path() / "missing.md", "This document could not be read."},
        {folder.write("image.png", test::solidPNG({0, 0, 0})), "This document could not be read."},
        {folder.path(), "This document could not be read."},
        {folder.path() / "pipe.md", "This document could not be read."},
    };
    for (const auto& c : cases) {
        // previewOf also expects exit status 0, so a document that cannot be shown counts as a
        // successful run with a page that says why.
        const MHTMLDocument document = previewOf(c.file);
        ASSERT_EQ(document.parts.size(), 1u) << c.file;
        EXPECT_NE(document.parts[0].body.find("<article id=\"content\">\n<p>" + c.message + "</p>\n</article>"),
                  std::string::npos)
            << c.file;
        // The subject header must be there even without a title, as at() throws for a missing
        // name.
        EXPECT_EQ(document.headers.at("subject"), "") << c.file;
    }
}

TEST(PreviewHost, WritesToStandardOutputWithoutAnOutputFile)
{
    TemporaryFolder folder;
    const auto file = folder.write("doc.md", "# Piped\n");
    const test::CommandResult run = test::runCommand({kHost, file.string()});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    const auto document = test::parseMHTML(run.out);
    ASSERT_TRUE(document);
    ASSERT_EQ(document->parts.size(), 1u);
    EXPECT_NE(document->parts[0].body.find("<title>Piped</title>"), std::string::npos);
}

TEST(PreviewHost, ReportsUsageAndWriteErrors)
{
    TemporaryFolder folder;
    const auto file = folder.write("doc.md", "# x\n");
    // No file, one argument too many, and an empty file name all count as wrong usage, with status
    // 2.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{kHost}, {kHost, "a", "b", "c"}, {kHost, ""}}) {
        const test::CommandResult run = test::runCommand(arguments);
        EXPECT_EQ(run.exitStatus, 2);
        EXPECT_NE(run.err.find("usage: tolm-markdown-preview FILE [OUTPUT]"), std::string::npos);
    }
    const test::CommandResult run =
        test::runCommand({kHost, file.string(), (folder.path() / "no/such/folder/out.mhtml").string()});
    // Status 1 sets a failed write apart from the wrong usage above.
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_NE(run.err.find("cannot write"), std::string::npos) << run.err;
    // Only doc.md may be left: the host must neither create the missing folders nor leave a
    // partial file behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

// Run as root, renaming over /dev/null would replace the system's null device
// with a regular file.
TEST(PreviewHost, WritesIntoADeviceWithoutReplacingIt)
{
    TemporaryFolder folder;
    const auto file = folder.write("doc.md", "# x\n");
    std::filesystem::path device = folder.path() / "null";
    if (::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
        device = "/dev/null";  // a process that cannot make a device cannot replace this one either
    }
    const test::CommandResult run = test::runCommand({kHost, file.string(), device.string()});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    struct stat status {};
    // lstat looks at the entry itself, so a link put in the device's place would not pass as the
    // device.
    ASSERT_EQ(::lstat(device.c_str(), &status), 0);
    EXPECT_TRUE(S_ISCHR(status.st_mode));
}

TEST(MHTMLWriter, EncodesHeaderTextThatIsNotPlainASCII)
{
    // The last two cases are ASCII and still need encoding. A line break would start a new header,
    // and text that already looks like an encoded word would be decoded by the reader into
    // something else.
    const struct {
        std::string text, expected;
    } cases[] = {
        {"", ""},
        {"Plain title", "Plain title"},
        {"Caf\xC3\xA9", "=?utf-8?B?Q2Fmw6k=?="},
        {"a\r\nBcc: x", "=?utf-8?B?YQ0KQmNjOiB4?="},
        {"=?utf-8?B?x?=", "=?utf-8?B?PT91dGYtOD9CP3g/PQ==?="},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(mimeHeaderText(c.text), c.expected) << c.text;
    }
    // Long text: words of at most 75 characters, cut between UTF-8 sequences.
    std::string longText;
    // This makes 80 bytes. A word of 75 characters has 63 left for base64, which holds 45 bytes at
    // most, so at least two words are needed. As each letter takes two bytes, a cut after 45 would
    // split one.
    for (int i = 0; i < 40; ++i) {
        longText += "\xC3\xA9";
    }
    const std::string encoded = mimeHeaderText(longText);
    std::string decoded;
    std::size_t start = 0;
    while (start < encoded.size()) {
        std::size_t end = encoded.find("\r\n ", start);
        const std::string word = encoded.substr(start, end == std::string::npos ? std::string::npos : end - start);
        ASSERT_LE(word.size(), 75u);
        ASSERT_TRUE(word.starts_with("=?utf-8?B?") && word.ends_with("?="));
        gsize size = 0;
        // The opening mark "=?utf-8?B?" has 10 characters and the closing "?=" has 2, hence 10 and
        // 12.
        guchar* bytes = g_base64_decode(word.substr(10, word.size() - 12).c_str(), &size);
        const std::string piece(reinterpret_cast<char*>(bytes), size);
        g_free(bytes);
        EXPECT_TRUE(g_utf8_validate(piece.data(), static_cast<gssize>(piece.size()), nullptr));
        decoded += piece;
        // Skips the CR, the LF and the space that fold the header between two words.
        start = end == std::string::npos ? encoded.size() : end + 3;
    }
    EXPECT_EQ(decoded, longText);
}

TEST(MHTMLWriter, KeepsLinesShortAndPluginTextOutOfTheHeaders)
{
    PreviewDocument document;
    // Encoded words too must leave their header lines within 76 characters.
    for (int i = 0; i < 30; ++i) {
        document.title += "Caf\xC3\xA9 ";
    }
    document.textEncoding = "UTF-8";
    // 1000 bytes make 1336 characters of base64, far more than one line may hold.
    document.page = std::string(1000, 'p');
    // The key tries to close the angle brackets early and both the key and the type try to start a
    // header. The NUL bytes check that data is carried by length.
    document.attachments.push_back({"image1>\r\nX-Evil: 1", "image/png\r\nX-Evil: 2", std::string(200, '\0')});
    std::ostringstream out;
    writeMHTML(out, document, "file:///a%20b.md\r\nX-Evil: 3");
    const std::string text = out.str();
    // The text itself may survive inside a value, but not at the start of a line.
    EXPECT_EQ(text.find("\r\nX-Evil"), std::string::npos);
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        EXPECT_LE(line.size(), 77u);  // 76 and the CR
    }
    const auto parsed = test::parseMHTML(text);
    ASSERT_TRUE(parsed);
    ASSERT_EQ(parsed->parts.size(), 2u);
    EXPECT_EQ(parsed->parts[0].body, document.page);
    EXPECT_EQ(parsed->parts[1].body, document.attachments[0].data);
    // The closing bracket, the CR, the LF and the space are dropped from the key, and what is left
    // stays in one piece.
    EXPECT_EQ(parsed->parts[1].headers.at("content-id"), "<image1X-Evil:1>");
}

TEST(MHTMLWriter, FoldsALocationTooLongForOneHeaderLine)
{
    PreviewDocument document;
    document.page = "<p>x</p>";
    const struct {
        // At 900 characters the location fits on one line together with its header name; at 3000
        // it goes past the limit of 998.
        std::size_t length;
        bool folded;
    } cases[] = {{900, false}, {3000, true}};
    for (const auto& c : cases) {
        std::string location = "file:///";
        while (location.size() < c.length) {
            // The location contains no plain space, only %20, so a space found after parsing must
            // come from a fold.
            location += "folder%20" + std::to_string(location.size()) + "/";
        }
        std::ostringstream out;
        writeMHTML(out, document, location);
        const std::string text = out.str();
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            EXPECT_LE(line.size(), 999u) << c.length;  // 998 and the CR
        }
        const auto parsed = test::parseMHTML(text);
        ASSERT_TRUE(parsed);
        // The location is written twice, in the headers of the whole document and in those of the
        // page, and both must follow the same rule.
        for (std::string value : {parsed->headers.at("snapshot-content-location"),
                                  parsed->parts.at(0).headers.at("content-location")}) {
            EXPECT_EQ(value.find(' ') != std::string::npos, c.folded) << c.length;
            // parseHeaders joins folded lines with one space, so removing the spaces has to give
            // back the exact location.
            std::erase(value, ' ');
            EXPECT_EQ(value, location);
        }
    }
}

} // namespace
} // namespace tolm::preview
