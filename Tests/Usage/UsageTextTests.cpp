#include "Usage/UsageText.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tolm::usage {
namespace {

TEST(UsageText, TrimsUnicodeWhiteSpaceAndLineBreaks)
{
    const struct {
        std::string text;
        std::string expected;
    } cases[] = {
        {"  find me \n", "find me"},
        {"\t\r\n", ""},
        {"", ""},
        {"\xC2\xA0" "a b\xE3\x80\x80", "a b"},        // no-break and ideographic spaces
        {"\xE2\x80\xA8" "x\xC2\x85", "x"},             // line separator, next line
        {" \xFF ", "\xFF"},                            // invalid UTF-8 is content
        {"a \x85", "a \x85"},                         // a stray continuation byte too
        {"\xE2\x80\x8B" "x", "\xE2\x80\x8B" "x"},      // zero-width space is not white space
    };
    for (const auto& c : cases) {
        EXPECT_EQ(trimmedUsageText(c.text), c.expected) << c.text;
    }
}

TEST(UsageText, CountsUserPerceivedCharacters)
{
    const struct {
        std::string text;
        std::int64_t expected;
    } cases[] = {
        {"", 0},
        {"abc", 3},
        {"e\xCC\x81", 1},                                  // e + combining acute
        {"\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD", 1},           // thumbs up + skin tone
        {"\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA", 1},           // flag: two regional indicators
        {"\r\n", 1},
        {"\xE6\x97\xA5\xE6\x9C\xAC", 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(usageCharacterCount(c.text), c.expected) << c.text;
    }
}

} // namespace
} // namespace tolm::usage
