#include "Platform/ShutdownDeadline.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>

namespace tolm::platform {
namespace {

using namespace std::chrono_literals;

// A shutdown stuck past the bound (here: waiting for a signal that never
// comes, as a write to a hung disk would) still ends the process.
TEST(ShutdownDeadline, EndsAProcessStuckPastTheBound)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const ShutdownDeadline deadline(50ms, 143);
            for (;;)
                ::pause();
        },
        testing::ExitedWithCode(143), "did not end in time");
}

TEST(ShutdownDeadline, ASwiftShutdownCallsItOff)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            {
                const ShutdownDeadline deadline(100ms, 143);
            }
            // Longer than the bound: the deadline that was dropped must not fire.
            const ShutdownDeadline later(300ms, 0);
            for (;;)
                ::pause();
        },
        testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace tolm::platform
