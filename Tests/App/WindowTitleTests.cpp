/*
 * Checks the window title built from an optional document: file name, mark for unsaved edits and
 * program name.
 */
#include "App/WindowTitle.hpp"

#include <glib.h>
#include <gtest/gtest.h>

namespace tolm::app {
namespace {

session::OpenDocument document(const char* path, bool dirty)
{
    session::OpenDocument open;
    open.url = path;
    open.isDirty = dirty;
    return open;
}

TEST(WindowTitle, NamesTheDocumentAndMarksUnsavedEdits)
{
    const struct {
        std::optional<session::OpenDocument> document;
        std::string expected;
    } cases[] = {
        {std::nullopt, "Tolm Markdown"},
        {document("/notes/README.md", false), "README.md \u2014 Tolm Markdown"},
        {document("/notes/README.md", true), "\u2022 README.md \u2014 Tolm Markdown"},
        {document("/notes/a_b c.md", false), "a_b c.md \u2014 Tolm Markdown"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(windowTitle(c.document), c.expected);
    }
}

TEST(WindowTitle, AFileNameThatIsNotUTF8StillGivesAValidTitle)
{
    // The byte E9 followed by a dot is not valid UTF-8, though Linux allows it in a file name.
    const auto title = windowTitle(document("/notes/caf\xE9.md", false));
    EXPECT_TRUE(g_utf8_validate(title.c_str(), static_cast<gssize>(title.size()), nullptr));
    // Only the readable parts around the bad byte are fixed; what replaces it is left open.
    EXPECT_EQ(title.rfind("caf", 0), 0U);
    EXPECT_NE(title.find(".md \u2014 Tolm Markdown"), std::string::npos);
}

} // namespace
} // namespace tolm::app
