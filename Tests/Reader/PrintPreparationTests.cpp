/*
 * Checks the stylesheet and scripts that prepare a page for printing, as text and without a web
 * view. The light stylesheet is written out in full, and the dark one is then derived from it by
 * swapping colours, so the two tests together fix both. The last test follows an identifier from
 * its creation into the preparation and cleanup scripts.
 */
#include "Platform/UUIDText.hpp"
#include "Reader/PrintPreparation.hpp"

#include <gtest/gtest.h>

namespace tolm::reader {
namespace {

// The variables are set for both :root and html.dark, so the light palette also holds when the
// page on screen is dark. The text ends at the closing brace, without a line feed.
TEST(PrintPreparationTests, TheLightPrintBlockLineByLine)
{
    EXPECT_EQ(PrintPreparation::printStyleSheet(false),
              "@media print {\n"
              "  :root, html.dark {\n"
              "    color-scheme: light;\n"
              "    --reading: #fffefc;\n"
              "    --text: #242424;\n"
              "    --secondary: #6f716f;\n"
              "    --border: #e3e1dc;\n"
              "    --accent: #345e50;\n"
              "    --code-bg: #f3f1ec;\n"
              "    --table-head: #f6f4ef;\n"
              "    --quote: #6f716f;\n"
              "    --print-keyword: #8b4d3b;\n"
              "    --print-string: #2f6f4e;\n"
              "    --print-number: #9a6230;\n"
              "    --print-comment: #6f716f;\n"
              "    --print-title: #2d5f8a;\n"
              "  }\n"
              "  .hljs-keyword, .hljs-selector-tag, .hljs-built_in { color: var(--print-keyword) !important; }\n"
              "  .hljs-string, .hljs-attr { color: var(--print-string) !important; }\n"
              "  .hljs-number, .hljs-literal { color: var(--print-number) !important; }\n"
              "  .hljs-comment { color: var(--print-comment) !important; }\n"
              "  .hljs-title, .hljs-function, .hljs-name { color: var(--print-title) !important; }\n"
              "}");
}

TEST(PrintPreparationTests, DarkPagesChangeOnlyTheColourSchemeAndThePalette)
{
    const std::string dark = PrintPreparation::printStyleSheet(true);
    std::string light = PrintPreparation::printStyleSheet(false);
    // Each swap changes only the first match. The grey #6f716f is used for --secondary, --quote
    // and --print-comment, so those entries include the variable name to reach the right one; the
    // other colours occur once. Code background and table head differ in light but share #2a2d31
    // in dark.
    const std::vector<std::pair<std::string, std::string>> swaps = {
        {"color-scheme: light", "color-scheme: dark"}, {"#fffefc", "#202225"}, {"#242424", "#f1f1ef"},
        {"--secondary: #6f716f", "--secondary: #a4a7aa"}, {"#e3e1dc", "#35383b"}, {"#345e50", "#a0c5b7"},
        {"#f3f1ec", "#2a2d31"}, {"#f6f4ef", "#2a2d31"}, {"--quote: #6f716f", "--quote: #a4a7aa"},
        {"#8b4d3b", "#e3a08a"}, {"#2f6f4e", "#9dccae"}, {"#9a6230", "#e2b07a"},
        {"--print-comment: #6f716f", "--print-comment: #8e9398"}, {"#2d5f8a", "#9ec3e6"},
    };
    for (const auto& [from, to] : swaps) {
        const auto at = light.find(from);
        // The test has to stop when a colour is missing, because replace would throw at position
        // npos.
        ASSERT_NE(at, std::string::npos) << from;
        light.replace(at, from.size(), to);
    }
    EXPECT_EQ(light, dark);
    // The page rule stands before the media block and not inside it, and the rest is the dark
    // stylesheet unchanged.
    EXPECT_EQ(PrintPreparation::printStylesheetWithPage(true),
              "@page { size: A4 portrait; margin: 54pt; }\n" + dark);
}

TEST(PrintPreparationTests, ScriptsCarryTheirIdentifierAndStylesheetAsJSONStrings)
{
    const std::string id = PrintPreparation::newIdentifier();
    ASSERT_TRUE(id.starts_with("tolmmarkdown-print-"));
    // The prefix is 19 characters long, so what remains must be exactly a UUID.
    EXPECT_TRUE(platform::isUUIDText(id.substr(19)));
    EXPECT_NE(PrintPreparation::newIdentifier(), id);

    // A quote, a line feed and the placeholders' own words stay inside the string.
    const std::string prepared = PrintPreparation::preparationScript(id, "a \"q\"\nSTYLESHEET = ID;");
    EXPECT_NE(prepared.find("const id = \"" + id + "\";"), std::string::npos);
    EXPECT_NE(prepared.find("style.textContent = \"a \\\"q\\\"\\nSTYLESHEET = ID;\";"), std::string::npos);
    // A leftover "= ID;" would mean that the placeholder had not been filled.
    EXPECT_EQ(PrintPreparation::cleanupScript(id).find("= ID;"), std::string::npos);
    EXPECT_NE(PrintPreparation::cleanupScript(id).find("const id = \"" + id + "\";"), std::string::npos);
}

} // namespace
} // namespace tolm::reader
