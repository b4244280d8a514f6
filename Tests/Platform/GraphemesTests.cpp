#include "Platform/Graphemes.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tolm::platform {
namespace {

TEST(Graphemes, CountsUserPerceivedCharacters)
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
        {"a\r\nb", 3},
        {"\xE6\x97\xA5\xE6\x9C\xAC", 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(graphemeCount(c.text), c.expected) << c.text;
    }
}

// A prefix never splits a character: its bytes end on a boundary.
TEST(Graphemes, APrefixStopsAtTheLimitOnABoundary)
{
    const struct {
        std::string text;
        std::int64_t limit;
        std::int64_t count;
        std::size_t bytes;
    } cases[] = {
        {"abcdef", 2, 2, 2},
        {"a\r\nb", 2, 2, 3},
        {"e\xCC\x81" "x", 1, 1, 3},
        {"ab", 5, 2, 2},
        {"ab", 0, 0, 0},
    };
    for (const auto& c : cases) {
        const auto prefix = graphemePrefix(c.text, c.limit);
        EXPECT_EQ(prefix.count, c.count) << c.text;
        EXPECT_EQ(prefix.bytes, c.bytes) << c.text;
    }
}

} // namespace
} // namespace tolm::platform
