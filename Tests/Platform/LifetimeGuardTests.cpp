/*
 * Checks that a callback wrapped by a guard turns into a harmless no-op once the guard is gone.
 */
#include "Platform/LifetimeGuard.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tolm::platform {
namespace {

TEST(LifetimeGuard, AGuardedCallbackRunsWithItsArgumentsOnlyWhileTheGuardLives)
{
    std::vector<std::string> heard;
    // Held in an optional so that the guard can end mid-test while `kept` lives on.
    std::optional<LifetimeGuard> guard(std::in_place);
    const std::function<void(const std::string&, int)> kept =
        guard->guard([&heard](const std::string& text, int count) { heard.push_back(text + std::to_string(count)); });
    kept("a", 1);
    guard.reset();
    kept("b", 2);
    EXPECT_EQ(heard, (std::vector<std::string>{"a1"}));
}

} // namespace
} // namespace tolm::platform
