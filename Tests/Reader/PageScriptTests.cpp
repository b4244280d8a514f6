/*
 * Compares the exact JavaScript text built by the pageScript functions and jsonStringLiteral with
 * expected strings. No script is run, so what is fixed here is the wording of each call: the test
 * for its function, the order and form of its arguments, and the quoting of text.
 */
#include "Reader/PageScript.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace tolm::reader {
namespace {

TEST(PageScriptTest, CallTextsTestForTheirFunctionFirst)
{
    // The typeface stands before the flag here but after it in the script, and the whole numbers
    // 18 and 720 must come out as 18.0 and 720.0.
    const StyleKey style{18, 720, 1.45, "sans", true};
    // A call joined with && is skipped when the page lacks the function. find and replaceArticle
    // use a conditional instead, so a page without them still answers 0 or false. In
    // replaceArticle the comma expression makes the answer true whatever f() returns.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {pageScript::setStyle(style),
         "window.tolmmarkdownSetStyle && window.tolmmarkdownSetStyle(18.0, 720.0, 1.45, true, \"sans\")"},
        {pageScript::scrollTo("intro", false), "window.tolmmarkdownScrollTo && window.tolmmarkdownScrollTo(\"intro\")"},
        {pageScript::scrollTo("intro", true),
         "window.tolmmarkdownScrollTo && window.tolmmarkdownScrollTo(\"intro\", true)"},
        {pageScript::restoreScroll(0.25), "window.tolmmarkdownRestoreScroll && window.tolmmarkdownRestoreScroll(0.25)"},
        {pageScript::restoreScroll(std::nan("")),
         "window.tolmmarkdownRestoreScroll && window.tolmmarkdownRestoreScroll(0)"},
        {pageScript::find("a\"b", 3), "window.tolmmarkdownFind ? window.tolmmarkdownFind(\"a\\\"b\", 3) : 0"},
        {pageScript::plainText("page"), "window.tolmmarkdownPlainText && window.tolmmarkdownPlainText(\"page\")"},
        {pageScript::disposeViewer(),
         "window.tolmmarkdownDisposeViewer && window.tolmmarkdownDisposeViewer('navigation')"},
        {pageScript::pageIDAssignment("ABC"), "window.tolmmarkdownPageID = \"ABC\";"},
        {pageScript::activateNativeScrollbar("P", true),
         "window.tolmmarkdownNativeScrollbar && window.tolmmarkdownNativeScrollbar.activate(\"P\",true)"},
        {pageScript::activateNativeScrollbar("P", false),
         "window.tolmmarkdownNativeScrollbar && window.tolmmarkdownNativeScrollbar.activate(\"P\",false)"},
        {pageScript::requestScrollMetrics("P"),
         "window.tolmmarkdownNativeScrollbar && window.tolmmarkdownNativeScrollbar.metrics(\"P\")"},
        {pageScript::scrollCommand("P", 4, 9, "page", 2),
         "window.tolmmarkdownNativeScrollbar && window.tolmmarkdownNativeScrollbar.command(\"P\",4,9,\"page\",2.0)"},
        {pageScript::replaceArticle("P", "<p>\"x\"</p>", {"katex.min.js", "mermaid.min.js"}, "f()"),
         "window.tolmmarkdownReplaceArticle ? window.tolmmarkdownReplaceArticle(\"P\", \"<p>\\\"x\\\"</p>\", "
         "[\"katex.min.js\",\"mermaid.min.js\"]) && (f(), true) : false"},
        {pageScript::replaceArticle("P", "", {}, "f()"),
         "window.tolmmarkdownReplaceArticle ? window.tolmmarkdownReplaceArticle(\"P\", \"\", []) && (f(), true) : "
         "false"},
    };
    for (const auto& [actual, expected] : cases) {
        EXPECT_EQ(actual, expected);
    }
}

TEST(PageScriptTest, TextArgumentsAreJSONStringLiterals)
{
    // The line feed, quotes and backslash are escaped, while the slash of the closing tag stays as
    // it is.
    EXPECT_EQ(jsonStringLiteral("line\n\"quoted\" \\ </script>"), R"("line\n\"quoted\" \\ </script>")");
    EXPECT_EQ(jsonStringLiteral("caf\xC3\xA9"), "\"caf\xC3\xA9\"");
    // The byte 0xFF cannot occur in UTF-8, and a single one turns the whole text into an empty
    // literal.
    EXPECT_EQ(jsonStringLiteral("bad \xFF byte"), "\"\"");
}

} // namespace
} // namespace tolm::reader
