/*
 * Checks the export of a rendered article as one self-contained HTML page. inlineImages looks for
 * image tags in the exact form that tag() builds, reads each file below the root folder, and puts
 * a data URL in its place or a placeholder figure when the file cannot be used. exportedHTMLPage
 * wraps the result, the style sheet and the reading settings in a fixed page whose policy allows
 * no scripts. The fixture gives each test real files, with one picture just outside the root as
 * bait for paths that try to leave it.
 */
#include "Reader/ExportedArticleHTML.hpp"
#include "Reader/ExportedHTMLPage.hpp"
#include "Rendering/HTMLRenderer.hpp"
#include "Support/TemporaryFolder.hpp"

#include <glib.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <clocale>
#include <cmath>
#include <fstream>
#include <limits>

namespace tolm::reader {
namespace {

using ExportedArticleHTML::inlineImages;

// Path and alt go in unchanged, so callers must pass them already escaped, such as x&amp;y.png for
// the file x&y.png.
std::string tag(std::string_view path, std::string_view alt)
{
    return "<img src=\"tolmmarkdown-asset://image/" + std::string(path) + "\" alt=\"" + std::string(alt) + "\">";
}

// A PNG signature followed by four letters: 12 bytes, which make the 16 base64 characters of
// kPNGURL without padding. It is no decodable picture, so the inlining cannot depend on decoding
// one.
constexpr std::string_view kPNG = "\x89PNG\r\n\x1a\nfake";
const std::string kPNGURL = "data:image/png;base64,iVBORw0KGgpmYWtl";

class ExportedArticleHTMLTests : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = files.makeFolder("root");
        files.write("root/a b.png", kPNG);
        files.write("root/x&y.png", kPNG);
        files.write("root/UPPER.PNG", kPNG);
        files.write("root/photo.jpeg", "jpeg bytes");
        files.write("root/drawing.svg", "<svg/>");
        files.write("root/empty.png", "");
        files.write("root/notes.txt", "text");
        // A folder with an image's name, to show that the extension alone does not make something
        // readable as an image.
        files.makeFolder("root/folder.png");
        // A real picture one level above the root. If a path escaped, it would be inlined and the
        // test would fail, instead of passing because the file is absent.
        files.write("outside.png", kPNG);
    }

    test::TemporaryFolder files;
    std::filesystem::path root;
};

TEST_F(ExportedArticleHTMLTests, EachImageIsInlinedOrBecomesThePlaceholder)
{
    struct Case {
        std::string path;
        std::string alt;
        std::string expected;
    };
    // The alt text arrives escaped and is carried over as it is. Escaping it again would give
    // &amp;amp;.
    const std::string placeholder = R"(<figure class="missing-image"><span>Alt &amp; text</span></figure>)";
    // The path is decoded twice over before the lookup: the entity first (x&amp;y.png), then the
    // percent codes (a%20b.png is the file "a b.png"). So %2E%2E must be refused just like "..",
    // and a broken code (%2z) or a zero byte (%00) gives the placeholder. The extension is
    // compared without regard to case, and an empty alt falls back to "Image unavailable".
    const std::vector<Case> cases = {
        {"a%20b.png", "Alt &amp; text", "<img src=\"" + kPNGURL + "\" alt=\"Alt &amp; text\">"},
        {"x&amp;y.png", "x", "<img src=\"" + kPNGURL + "\" alt=\"x\">"},
        {"UPPER.PNG", "", "<img src=\"" + kPNGURL + "\" alt=\"\">"},
        {"photo.jpeg", "p", "<img src=\"data:image/jpeg;base64,anBlZyBieXRlcw==\" alt=\"p\">"},
        {"drawing.svg", "Alt &amp; text", placeholder},
        {"notes.txt", "Alt &amp; text", placeholder},
        {"empty.png", "Alt &amp; text", placeholder},
        {"missing.png", "Alt &amp; text", placeholder},
        {"folder.png", "Alt &amp; text", placeholder},
        {"missing.png", "", R"(<figure class="missing-image"><span>Image unavailable</span></figure>)"},
        {"../outside.png", "Alt &amp; text", placeholder},
        {"%2E%2E/outside.png", "Alt &amp; text", placeholder},
        {(files.path() / "outside.png").string(), "Alt &amp; text", placeholder},
        {"~/outside.png", "Alt &amp; text", placeholder},
        {"c:outside.png", "Alt &amp; text", placeholder},
        {"a%2zb.png", "Alt &amp; text", placeholder},
        {"a%00.png", "Alt &amp; text", placeholder},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The surrounding paragraph shows that only the tag itself is replaced.
        EXPECT_EQ(inlineImages("<p>" + tag(c.path, c.alt) + "</p>", root), "<p>" + c.expected + "</p>");
    }
}

TEST_F(ExportedArticleHTMLTests, OnlyTheRenderersOwnFormMatchesAndTheRestOfTheBodyStays)
{
    // Near misses: other attribute order, single quotes, an extra attribute, a self-closing tag
    // and an empty path. All but the last name an existing file, so a looser match would show up
    // as a data URL.
    const std::vector<std::string> others = {
        R"(<img alt="x" src="tolmmarkdown-asset://image/a%20b.png">)",
        R"(<img src='tolmmarkdown-asset://image/a%20b.png' alt='x'>)",
        R"(<img src="tolmmarkdown-asset://image/a%20b.png" alt="x" width="3">)",
        R"(<img src="tolmmarkdown-asset://image/a%20b.png" alt="x" />)",
        R"(<img src="tolmmarkdown-asset://image/" alt="x">)",
    };
    for (const std::string& other : others) {
        const std::string body = "<p>before</p>" + other + "\n<p>after</p>";
        EXPECT_EQ(inlineImages(body, root), body);
    }
}

TEST_F(ExportedArticleHTMLTests, ARepeatedImageIsInlinedAtEachPlace)
{
    const std::string inlined = "<img src=\"" + kPNGURL + "\" alt=\"\">";
    EXPECT_EQ(inlineImages(tag("a%20b.png", "") + "<br>" + tag("a%20b.png", ""), root), inlined + "<br>" + inlined);
}

TEST_F(ExportedArticleHTMLTests, LinksFifosAndHugeFilesAreNeverRead)
{
    // The link sits inside the root but points at the picture outside, so following it would leave
    // the root.
    std::filesystem::create_symlink(files.path() / "outside.png", root / "link.png");
    // Opening a pipe for reading blocks until someone writes to it; a plain open here would hang
    // the export.
    ASSERT_EQ(::mkfifo((root / "pipe.png").c_str(), 0600), 0);
    {
        std::ofstream huge(root / "huge.png", std::ios::binary);
        // Seeking to the limit and writing one byte makes a file of kMaximumImageBytes + 1, just
        // over the limit, without writing all the bytes before it.
        huge.seekp(static_cast<std::streamoff>(ExportedArticleHTML::kMaximumImageBytes));
        huge.put('x');
    }
    for (const char* path : {"link.png", "pipe.png", "huge.png"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(inlineImages(tag(path, "a"), root), R"(<figure class="missing-image"><span>a</span></figure>)");
    }
}

TEST_F(ExportedArticleHTMLTests, AVeryLongAltTextOrPathIsMatchedWithoutFailing)
{
    // Two million characters are enough to exhaust the stack of a matcher that recurses once per
    // character.
    const std::string alt(2'000'000, 'a');
    EXPECT_EQ(inlineImages(tag("a%20b.png", alt), root), "<img src=\"" + kPNGURL + "\" alt=\"" + alt + "\">");
    const std::string path(2'000'000, 'p');
    // No file can have a name this long, so the lookup fails and must end in the placeholder, not
    // in an exception.
    EXPECT_EQ(inlineImages(tag(path, ""), root), R"(<figure class="missing-image"><span>Image unavailable</span></figure>)");
}

// Builds the German locale into a folder of its own when the system has none.
bool useGermanNumbers(const std::filesystem::path& scratch)
{
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr) {
        return true;
    }
    // The path contains slashes, so localedef writes the locale to this folder instead of the
    // system's archive. The folder's name must equal the locale's name, since LOCPATH is searched
    // by name.
    const std::string target = (scratch / "de_DE.UTF-8").string();
    const char* argv[] = {"localedef", "-i", "de_DE", "-f", "UTF-8", target.c_str(), nullptr};
    gint status = 0;
    // A true result means only that localedef was started and waited for; the setlocale call at
    // the end decides whether the locale is usable.
    if (!g_spawn_sync(nullptr, const_cast<char**>(argv), nullptr,
                      GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_STDERR_TO_DEV_NULL),
                      nullptr, nullptr, nullptr, nullptr, &status, nullptr)) {
        return false;
    }
    ::setenv("LOCPATH", scratch.c_str(), 1);
    return std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
}

TEST_F(ExportedArticleHTMLTests, ThePageIsSeventeenLinesWithTheShellOnItsHtmlElement)
{
    // In order: theme, reading type, reduced motion, text size, width and line height. The whole
    // numbers 18 and 720 appear as 18.0px and 720.0px in the page.
    const session::ExportedArticleShell shell{"dark", "mono", true, 18, 720, 1.6};
    const std::string expected =
        "<!DOCTYPE html>\n"
        "<html class=\"dark\" data-theme=\"dark\" data-reading-type=\"mono\" data-reduce-motion=\"1\" "
        "style=\"--reading-size: 18.0px; --reading-width: 720.0px; --line-height: 1.6;\">\n"
        "<head>\n"
        "<meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
        "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; img-src data:; style-src "
        "'unsafe-inline'; script-src 'none'; font-src 'none'; connect-src 'none';\">\n"
        "<style>\n"
        "body { margin: 0; }\nh1 { color: red; }\n"
        ".code-copy { display: none; }\n"
        "</style>\n"
        "</head>\n"
        "<body>\n"
        "<article id=\"content\">\n"
        "<p>Hi</p>\n<figure class=\"missing-image\"><span>m</span></figure>\n"
        "</article>\n"
        "</body>\n"
        "</html>";
    const std::string body = "<p>Hi</p>\n" + tag("missing.png", "m");
    // No line break at the end: the page adds its own before the .code-copy rule, as it does
    // between the body and the closing article tag.
    const std::string css = "body { margin: 0; }\nh1 { color: red; }";
    EXPECT_EQ(exportedHTMLPage(body, root, css, shell), expected);

    // German numbers use a decimal comma. Formatting that follows the locale would write 18,0px,
    // which is not valid CSS, so the same text is expected under both locales.
    ASSERT_TRUE(useGermanNumbers(files.makeFolder("locale"))) << "no de_DE.UTF-8 locale";
    EXPECT_EQ(exportedHTMLPage(body, root, css, shell), expected);
    // The locale belongs to the whole process, so it is set back before other tests format
    // numbers.
    std::setlocale(LC_NUMERIC, "C");
}

TEST_F(ExportedArticleHTMLTests, ShellValuesOutsideTheirSetsNeverReachThePage)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Each value is one that must not be copied: two strings that would break out of their
    // attribute, and three numbers that are not finite. Each falls back to a default: light,
    // serif, 17, 800 and 1.6.
    const session::ExportedArticleShell shell{"\"><script>x</script>", "comic\"", false, nan, inf, -inf};
    const std::string page = exportedHTMLPage("", root, "", shell);
    // The doctype takes 15 characters and its line break is at index 15, so a search from 16 finds
    // the end of the second line. The comparison thus covers the doctype and the html element.
    EXPECT_EQ(page.substr(0, page.find('\n', 16)),
              "<!DOCTYPE html>\n<html class=\"light\" data-theme=\"light\" data-reading-type=\"serif\" "
              "data-reduce-motion=\"0\" style=\"--reading-size: 17.0px; --reading-width: 800.0px; "
              "--line-height: 1.6;\">");
}

TEST_F(ExportedArticleHTMLTests, ARenderedHostileDocumentExportsWithoutScriptOrOutsideReference)
{
    const auto document = root / "doc.md";
    // Mixes raw HTML with three images: a local one to inline, a remote one whose address must not
    // stay, and an SVG that ends as a placeholder.
    const std::string source = "# T\n\n<script>alert(1)</script>\n\n<img src=x onerror=alert(1)>\n\n"
                               "![a](a%20b.png) ![r](https://example.com/r.png) ![s](drawing.svg)\n";
    const auto rendered = rendering::renderMarkdown(source, document, root, rendering::MarkdownRenderMode::reader);
    const std::string page = exportedHTMLPage(rendered.bodyHTML, root, "", {"light", "serif", false, 17, 800, 1.6});
    EXPECT_EQ(page.find("<script"), std::string::npos);
    EXPECT_EQ(page.find("tolmmarkdown-asset:"), std::string::npos);
    EXPECT_EQ(page.find("https://"), std::string::npos);
    // Guards against an empty success: the checks before this one would also pass if the export
    // dropped the whole body.
    EXPECT_NE(page.find(kPNGURL), std::string::npos);
    EXPECT_TRUE(page.ends_with("</html>"));
}

} // namespace
} // namespace tolm::reader
