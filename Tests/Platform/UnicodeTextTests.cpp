#include "Platform/UnicodeText.hpp"

#include <gtest/gtest.h>

#include <clocale>

namespace tolm::platform {
namespace {

// The user's locale must not change a case mapping: with a Turkish locale the
// C library would lower-case "I" to a dotless "ı".
TEST(UnicodeTextTest, CaseMappingFollowsTheRootLocale)
{
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_ALL, "tr_TR.UTF-8");
    struct Case {
        std::string_view text;
        std::string_view lower;
        std::string_view upper;
    };
    const Case cases[] = {
        {"README.MD", "readme.md", "README.MD"},
        {"Istanbul", "istanbul", "ISTANBUL"},
        {"\u0130stanbul", "i\u0307stanbul", "\u0130STANBUL"},
        {"\u0131", "\u0131", "I"},
        {"Stra\u00dfe", "stra\u00dfe", "STRASSE"},
        {"\xff", "\ufffd", "\ufffd"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lowercasedInRootLocale(c.text), c.lower) << c.text;
        EXPECT_EQ(uppercasedInRootLocale(c.text), c.upper) << c.text;
    }
    std::setlocale(LC_ALL, previous.c_str());
}

TEST(UnicodeTextTest, ComposedFormJoinsCombiningMarks)
{
    EXPECT_EQ(composedForm("Cafe\u0301"), "Caf\u00e9");
    EXPECT_EQ(composedForm("Caf\u00e9"), "Caf\u00e9");
    EXPECT_EQ(composedForm(std::string_view("a\0b", 3)), std::string("a\0b", 3));
    EXPECT_TRUE(isASCII(std::string_view("a\0b", 3)));
    EXPECT_FALSE(isASCII("Caf\u00e9"));
}

} // namespace
} // namespace tolm::platform
