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

} // namespace
} // namespace tolm::usage
