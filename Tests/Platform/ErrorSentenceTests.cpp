/*
 * Checks that a system error text becomes a sentence with closing punctuation.
 */
#include "Platform/ErrorSentence.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tolm::platform {
namespace {

TEST(ErrorSentence, EndsASystemDescriptionWithOneFullStop)
{
    // Trailing white space goes before the ending is judged, so a final newline does not hide a
    // full stop, and " \n" gives an empty text, not ".".
    const struct {
        std::string description;
        std::string expected;
    } cases[] = {
        {"Permission denied", "Permission denied."},
        {"No space left on device\n", "No space left on device."},
        {"Already a sentence.", "Already a sentence."},
        {"Really?", "Really?"},
        {"", ""},
        {" \n", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(errorSentence(c.description), c.expected) << c.description;
    }
}

} // namespace
} // namespace tolm::platform
