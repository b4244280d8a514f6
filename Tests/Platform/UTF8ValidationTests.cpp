/*
 * Checks strict UTF-8 validation against a table of well-formed and malformed byte strings.
 */
#include "Platform/UTF8Validation.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tolm::platform {
namespace {

TEST(StrictUTF8, FollowsTheStandardTable)
{
    const struct {
        // A std::string keeps its length, so the row with a single NUL really tests one byte.
        std::string bytes;
        bool valid;
    } cases[] = {
        {"", true},
        {std::string("\0", 1), true},
        {"plain ascii text longer than eight bytes", true},
        {"\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80", true},
        {"\xEF\xBF\xBF\xF4\x8F\xBF\xBF", true},
        {"\x80", false},
        {"\xC0\xAF", false},          // overlong "/"
        {"\xE0\x80\xAF", false},      // overlong
        {"\xED\xA0\x80", false},      // surrogate
        {"\xF4\x90\x80\x80", false},  // above U+10FFFF
        {"\xF5\x80\x80\x80", false},
        {"\xE2\x82", false},          // cut off
        {"abcdefgh\xE2\x82\xAC", true},
        {"abcdefgh\xE2\x28\xAC", false},
    };
    for (const auto& c : cases) {
        // PrintToString escapes the bytes, as a failing row may not be printable text.
        EXPECT_EQ(isStrictUTF8(c.bytes), c.valid) << ::testing::PrintToString(c.bytes);
    }
}

} // namespace
} // namespace tolm::platform
