#include "Platform/BundleInfo.hpp"

#include <gtest/gtest.h>

namespace tolm::platform {
namespace {

// Test builds are configured without a feed or a token, so they can neither
// check for updates nor send usage events.
TEST(BundleInfo, DevelopmentBuildsCarryNoFeedAndNoToken)
{
    const BundleInfo& info = BundleInfo::main();
    EXPECT_TRUE(info.updateFeedURL.empty());
    EXPECT_TRUE(info.updatePublicKey.empty());
    EXPECT_TRUE(info.analyticsToken.empty());
    EXPECT_TRUE(info.analyticsHost.empty());
    EXPECT_EQ(&info, &BundleInfo::main());
}

} // namespace
} // namespace tolm::platform
