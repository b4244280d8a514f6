#include "Session/LineEndings.hpp"

#include <gtest/gtest.h>

namespace tolm::session {
namespace {

TEST(LineEndings, SavedFormFollowsTheFileThatWasRead)
{
    const struct {
        const char* source;
        const char* draft;
        const char* written;
    } cases[] = {
        // A Windows file stays one, on the lines the user typed too.
        {"one\r\ntwo\r\n", "one\r\ntwo\nthree\n", "one\r\ntwo\r\nthree\r\n"},
        // One CR LF is enough to mark the file; lone CRs become breaks as well.
        {"a\r\nb\nc\n", "a\nb\rc\n", "a\r\nb\r\nc\r\n"},
        // A file without CR LF is written with LF only, whatever was pasted.
        {"x\ny\n", "x\ny\r\nz\r", "x\ny\nz\n"},
        {"x", "x\r\r\n", "x\n\n"},
        {"", "", ""},
        {"\r", "\r\n", "\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(savedForm(c.draft, c.source), c.written) << c.draft;
    }
}

TEST(LineEndings, NormalizingTurnsCRLFThenLoneCRIntoLF)
{
    EXPECT_EQ(normalizedLineEndings("a\r\nb\rc\n\r\r\n"), "a\nb\nc\n\n\n");
    EXPECT_EQ(normalizedLineEndings("\r\r"), "\n\n");
    EXPECT_EQ(normalizedLineEndings(""), "");
}

TEST(LineEndings, ADraftIsDirtyOnlyWhenItsTextDiffers)
{
    const struct {
        const char* draft;
        const char* source;
        bool dirty;
    } cases[] = {
        {"one\ntwo\n", "one\r\ntwo\r\n", false},
        {"one\rtwo", "one\ntwo", false},
        {"one\r\n", "one\r", false},
        {"one\n\n", "one\r\n", true},  // CR LF is one break, not two
        {"one", "one\n", true},
        {"One", "one", true},  // letter case counts
        // "é" composed and decomposed are the same text.
        {"caf\xC3\xA9\r\n", "cafe\xCC\x81\n", false},
        {"caf\xC3\xA9", "cafe", true},
        {"", "", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isDraftDirty(c.draft, c.source), c.dirty) << c.draft << " / " << c.source;
    }
}

} // namespace
} // namespace tolm::session
