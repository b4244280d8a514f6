/*
 * Checks the HTML page that is built around an article, mainly by searching the finished text. A
 * look, a language, a stylesheet and a body go in, and the tests examine the root attributes, the
 * script tags chosen from the body and the shortened article of a page made ahead. The helpers for
 * number text, the image folder and the page language are checked on their own.
 */
#include "Reader/PageShell.hpp"

#include "Reader/PageScript.hpp"

#include <glib.h>
#include <gtest/gtest.h>

#include <cmath>

namespace tolm::reader {
namespace {

// reduceMotion is not set here, so the expected data-reduce-motion of 0 in the shell test also
// fixes its default as false.
WebSnapshot lightSerif()
{
    WebSnapshot look;
    look.theme = "light";
    look.fontSize = 17;
    look.width = 800;
    look.lineHeight = 1.6;
    look.typeface = "serif";
    return look;
}

// Compares the complete page, so a change to an attribute, the content policy or a line break
// shows up here. The stylesheet goes in as it is: its two lines make this page 18 lines long, one
// more than with a stylesheet of one line.
TEST(PageShellTest, WrapsTheBodyInTheSeventeenLineShell)
{
    const std::string expected =
        "<!DOCTYPE html>\n"
        "<html lang=\"en\" class=\"light\" data-theme=\"light\" data-reading-type=\"serif\" data-reduce-motion=\"0\" "
        "style=\"--reading-size: 17.0px; --reading-width: 800.0px; --line-height: 1.6;\">\n"
        "<head>\n"
        "<meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
        "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; img-src tolmmarkdown-asset: data:; "
        "style-src 'unsafe-inline'; script-src tolmmarkdown-asset:; font-src 'none'; connect-src 'none'; object-src "
        "'none'; base-uri 'none'; form-action 'none';\">\n"
        "<style>\n"
        "p { margin: 0; }\nh1 { }\n"
        "</style>\n"
        "</head>\n"
        "<body>\n"
        "<article id=\"content\">\n"
        "<p>Body</p>\n"
        "</article>\n"
        "<script src=\"tolmmarkdown-asset://bundle/reader.js\"></script>\n"
        "</body>\n"
        "</html>";
    EXPECT_EQ(pageHTML("<p>Body</p>", lightSerif(), "en", "p { margin: 0; }\nh1 { }"), expected);
}

// The class must already be in the HTML text and not be added by a script later, or the page's own
// bar could show until that script had run.
TEST(PageShellTest, APageUnderTheNativeScrollerHidesItsOwnBarFromTheStart)
{
    const std::string page = pageHTML("<p>Body</p>", lightSerif(), "en", "", PageScrollBar::native);
    EXPECT_NE(page.find("<html lang=\"en\" class=\"light native-scrollbar\" data-theme=\"light\""), std::string::npos);
    EXPECT_EQ(pageHTML("<p>Body</p>", lightSerif(), "en", "", PageScrollBar::page).find("native-scrollbar"),
              std::string::npos);
}

TEST(PageShellTest, EmptyStylesheetAndBodyLeaveTheirLinesEmpty)
{
    WebSnapshot look = lightSerif();
    look.theme = "dark";
    look.typeface = "mono";
    look.reduceMotion = true;
    const std::string page = pageHTML("", look, "en", "");
    // Sixteen line feeds separate seventeen lines, and none follows the closing html tag. An empty
    // stylesheet or body still takes up its line, so the count does not depend on them being
    // filled.
    EXPECT_EQ(std::count(page.begin(), page.end(), '\n'), 16);
    EXPECT_NE(page.find("<style>\n\n</style>"), std::string::npos);
    EXPECT_NE(page.find("<article id=\"content\">\n\n</article>"), std::string::npos);
    EXPECT_NE(page.find("class=\"dark\" data-theme=\"dark\" data-reading-type=\"mono\" data-reduce-motion=\"1\""),
              std::string::npos);
}

TEST(PageShellTest, LoadsEachLibraryOnlyForWhatTheRendererMarked)
{
    // Collects the file names after each "bundle/", whose length is 7, up to the closing quote, in
    // page order. A tag for bundle/reader.js adds "reader.js " to the result, so a library that is
    // loaded needlessly or in another order changes the string.
    const auto scripts = [](const std::string& body) {
        const std::string page = pageHTML(body, lightSerif(), "en", "");
        std::string names;
        for (std::size_t at = page.find("bundle/"); at != std::string::npos; at = page.find("bundle/", at + 1)) {
            names += page.substr(at + 7, page.find('"', at) - at - 7) + " ";
        }
        return names;
    };
    struct Case {
        const char* body;
        const char* scripts;
    };
    // reader.js comes last in each expected list, after the libraries. A code block counts only
    // when it carries a language class, and math counts both inline and as display. The escaped
    // case shows that the marks are looked for as real tags, since its quotes and angle brackets
    // are entities.
    for (const Case& c : {
             Case{"<p>Plain</p>", "reader.js "},
             Case{"<pre><code>no language</code></pre>", "reader.js "},
             Case{R"(<div class="code-block"><pre><code class="language-c">x</code></pre></div>)",
                  "highlight.min.js reader.js "},
             // The page loads the diagram library itself, once a diagram nears the view.
             Case{R"(<div class="mermaid" id="mermaid-1">graph TD</div>)", "reader.js "},
             Case{R"(<p><span class="math inline">x</span></p>)", "katex.min.js reader.js "},
             // A document's own words about the marks are escaped text.
             Case{"<p>&lt;div class=&quot;mermaid&quot;&gt; and &lt;span class=&quot;math x&quot;&gt;</p>",
                  "reader.js "},
             Case{R"(<span class="math display">y</span><div class="mermaid" id="mermaid-1"></div>)"
                  R"(<pre><code class="language-js"></code></pre>)",
                  "highlight.min.js katex.min.js reader.js "},
         }) {
        EXPECT_EQ(scripts(c.body), c.scripts) << c.body;
    }
}

// A page made ahead holds the article being read to lay it out, at most its
// first 64 KB, cut where a line ends: a cut inside a tag could swallow the
// page's own script.
TEST(PageShellTest, APageAwaitingItsArticleHoldsTheStartOfTheOneShownWholeLines)
{
    // With its line feed this line is 59 bytes long, which does not divide 64 KB evenly, so the
    // limit falls inside a line and the cut has to move back.
    const std::string line = "<p><a href=\"https://example.com/a\">a link</a> and text</p>\n";
    // The opening tag with its line feed is 23 characters long. The line feed before the closing
    // tag belongs to the shell and is left out of the result.
    const auto article = [](const std::string& page) {
        const std::size_t start = page.find("<article id=\"content\">\n") + 23;
        return page.substr(start, page.find("\n</article>") - start);
    };
    std::string lines;
    while (lines.size() < 70 * 1024) {
        lines += line;
    }
    struct Case {
        std::string body;
        std::size_t kept;
    };
    // The short body has no line feed but is below the limit, so all 12 bytes stay. For the long
    // one, 65536 / 59 gives 1110 whole lines, or 65490 bytes, less 1 because the last line feed is
    // dropped. The third has no line end to cut at, so nothing of it is kept.
    for (const Case& c : {Case{"<p>Short</p>", 12}, Case{lines, (64 * 1024 / line.size()) * line.size() - 1},
                          Case{std::string(70 * 1024, 'x'), 0}}) {
        const std::string page = awaitingPageHTML(c.body, lightSerif(), "en", "");
        EXPECT_EQ(article(page), c.body.substr(0, c.kept)) << c.body.size();
        EXPECT_NE(page.find("class=\"light native-scrollbar awaiting-article\""), std::string::npos);
        EXPECT_TRUE(
            page.ends_with("<script src=\"tolmmarkdown-asset://bundle/reader.js\"></script>\n</body>\n</html>"));
    }
    EXPECT_EQ(pageHTML("<p>Short</p>", lightSerif(), "en", "").find("awaiting-article"), std::string::npos);
}

// The marks ".0" are added to whole numbers only. NaN and infinity have no form that CSS or a
// script argument could use, so both become a plain 0.
TEST(PageShellTest, NumbersAreShortestRoundTripWithAWholeNumberMark)
{
    struct Case {
        double value;
        const char* text;
    };
    for (const Case& c : {Case{17, "17.0"}, Case{800, "800.0"}, Case{1.6, "1.6"}, Case{1.35, "1.35"},
                          Case{-0.25, "-0.25"}, Case{NAN, "0"}, Case{INFINITY, "0"}}) {
        EXPECT_EQ(decimalText(c.value), c.text) << c.value;
    }
    // A value reached by stepping keeps all its digits.
    EXPECT_EQ(decimalText(1.4500000000000002), "1.4500000000000002");
}

TEST(PageShellTest, ImagesComeFromTheListedFolderElseTheDocumentsFolder)
{
    // The listed folder wins even though the document lies two folders deeper, so its images may
    // come from anywhere under that folder. Without one, the root is the folder that holds the
    // document.
    EXPECT_EQ(imageRootPath("/home/a/notes/deep/er/doc.md", std::filesystem::path("/home/a/notes")), "/home/a/notes");
    EXPECT_EQ(imageRootPath("/home/a/loose/doc.md", std::nullopt), "/home/a/loose");
}

TEST(PageShellTest, PageLanguageIsOneOfOurOwn)
{
    // The language ends up in the lang attribute, so text from the environment must not pass
    // through unchecked. Here the first entry is unknown and the second is markup, and the result
    // has to be plain "en".
    g_setenv("LANGUAGE", "xx_YY:<script>", TRUE);
    g_setenv("LC_ALL", "en_GB.UTF-8", TRUE);
    EXPECT_EQ(pageLanguage(), "en");
}

} // namespace
} // namespace tolm::reader
