/*
 * Checks the line that aboutVersionLine makes from a bundle's version and build, over a table of
 * filled and empty fields.
 */
#include "App/AboutVersionLine.hpp"

#include <gtest/gtest.h>

namespace tolm::app {
namespace {

TEST(AboutVersionLine, ShowsTheBuildsVersionAndNumberWithStandInsForEmptyOnes)
{
    struct Case {
        const char* version;
        const char* build;
        const char* expected;
    };
    // An empty version and an empty build are replaced independently. The last case shows that
    // parentheses and %@ inside a version pass through unchanged.
    for (const auto& c : {Case{"2.3.1", "412", "Version 2.3.1 (412)"}, Case{"2.3.1", "", "Version 2.3.1 (1)"},
                          Case{"", "412", "Version 1.0.0 (412)"}, Case{"", "", "Version 1.0.0 (1)"},
                          Case{"1.0 (beta) %@", "7", "Version 1.0 (beta) %@ (7)"}}) {
        platform::BundleInfo bundle;
        bundle.version = c.version;
        bundle.build = c.build;
        EXPECT_EQ(aboutVersionLine(bundle), c.expected);
    }
}

} // namespace
} // namespace tolm::app
