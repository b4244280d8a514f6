#include "Platform/ScopedConnection.hpp"

#include <gtest/gtest.h>
#include <sigc++/signal.h>

#include <optional>
#include <utility>

namespace tolm::platform {
namespace {

TEST(ScopedConnection, TheSlotEndsWithItsHolderOrWhenReplaced)
{
    sigc::signal<void()> signal;
    int first = 0;
    int second = 0;
    std::optional<ScopedConnection> held;
    held.emplace(signal.connect([&] { ++first; }));
    signal.emit();
    *held = signal.connect([&] { ++second; });
    signal.emit();
    EXPECT_EQ(first, 1) << "replaced";
    EXPECT_EQ(second, 1);
    held.reset();
    signal.emit();
    EXPECT_EQ(second, 1) << "destroyed";
}

TEST(ScopedConnection, AMoveHandsTheSlotOnAndTheEmptiedOneDisconnectsNothing)
{
    sigc::signal<void()> signal;
    int runs = 0;
    ScopedConnection target;
    {
        ScopedConnection source = signal.connect([&] { ++runs; });
        target = std::move(source);
    }
    signal.emit();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(target.connected());
    target.disconnect();
    signal.emit();
    EXPECT_EQ(runs, 1);
}

} // namespace
} // namespace tolm::platform
