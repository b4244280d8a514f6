/*
 * Checks lookups in source text against small tables: an offset to its zero-based line, a line to
 * its range without the break, and the name an edit gives its undo step. Each case builds its own
 * values, so cases can be added in any order.
 */
#include "SourceEditor/SourceEdit.hpp"
#include "SourceEditor/SourceLines.hpp"

#include <gtest/gtest.h>

namespace tolm::editor {
namespace {

TEST(SourceLines, LineIndexCountsEachBreakOnce)
{
    // Offsets outside the text clamp: 99 gives the last line and -4 the first.
    struct {
        std::int64_t offset;
        std::string text;
        int line;
    } const cases[] = {
        {0, "a\r\nb", 0},   {3, "a\r\nb", 1},  {2, "a\r\nb", 1}, // between CR and LF: the CR counts alone
        {99, "a\nb\rc", 2}, {-4, "a\nb", 0},  {2, "a\n\nb", 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sourceLineIndex(c.offset, c.text), c.line) << c.offset << " in " << c.text;
    }
}

TEST(SourceLines, LineRangeLeavesOutTheBreak)
{
    struct {
        int line;
        std::string text;
        std::optional<UTF16Range> range;
    } const cases[] = {
        {0, "", UTF16Range{0, 0}},          {1, "a\n", UTF16Range{2, 0}},   {1, "ab", std::nullopt},
        {1, "ab\r\ncd", UTF16Range{4, 2}},  {0, "ab\r\ncd", UTF16Range{0, 2}}, {2, "a\rb\nc", UTF16Range{4, 1}},
        {-1, "a", std::nullopt},            {3, "a\nb\n", std::nullopt},    {1, "\xc3\xa9\xf0\x9f\x98\x80\nx", UTF16Range{4, 1}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sourceLineRange(c.line, c.text), c.range) << c.line << " in " << c.text;
    }
}

TEST(SourceEdit, UndoActionNameFallsBackByGrouping)
{
    SourceEdit edit;
    EXPECT_EQ(edit.undoActionName(), "Replace");
    edit.undoAsGroup = true;
    EXPECT_EQ(edit.undoActionName(), "Replace All");
    edit.actionName = "Bold";
    EXPECT_EQ(edit.undoActionName(), "Bold");
}

} // namespace
} // namespace tolm::editor
