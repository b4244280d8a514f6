#include "Platform/ScopedSignalHandler.hpp"

#include "Platform/GObjectPtr.hpp"
#include "Support/LogCapture.hpp"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <optional>
#include <utility>

namespace tolm::platform {
namespace {

// An action's "activate" signal stands in for any GObject signal.
class ScopedSignalHandlerTest : public ::testing::Test {
protected:
    static void count(GSimpleAction*, GVariant*, gpointer counter) { ++*static_cast<int*>(counter); }

    ScopedSignalHandler connectCounter(int& counter)
    {
        return ScopedSignalHandler::connect(action.get(), "activate", G_CALLBACK(count), &counter);
    }
    void activate() { g_action_activate(G_ACTION(action.get()), nullptr); }

    GObjectPtr<GSimpleAction> action{g_simple_action_new("probe", nullptr)};
};

TEST_F(ScopedSignalHandlerTest, TheHandlerEndsWithItsHolderOrWhenReplaced)
{
    int first = 0;
    int second = 0;
    std::optional<ScopedSignalHandler> held(connectCounter(first));
    activate();
    *held = connectCounter(second);
    activate();
    EXPECT_EQ(first, 1) << "replaced";
    EXPECT_EQ(second, 1);
    EXPECT_TRUE(held->connected());
    held.reset();
    activate();
    EXPECT_EQ(second, 1) << "destroyed";
}

TEST_F(ScopedSignalHandlerTest, AMoveHandsTheHandlerOnAndTheEmptiedOneDisconnectsNothing)
{
    int runs = 0;
    ScopedSignalHandler target;
    EXPECT_FALSE(target.connected());
    {
        ScopedSignalHandler source = connectCounter(runs);
        ScopedSignalHandler moved(std::move(source));
        target = std::move(moved);
    }
    activate();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(target.connected());
    target.disconnect();
    activate();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(target.connected());
}

// Disconnecting a handler of a finalized instance, or one already removed,
// would be a GLib critical (or a use of freed memory).
TEST_F(ScopedSignalHandlerTest, AnInstanceOrHandlerThatWentFirstLeavesNothingToDisconnect)
{
    const test::LogCapture logs;
    int runs = 0;
    ScopedSignalHandler outlived = connectCounter(runs);
    auto other = GObjectPtr<GSimpleAction>(g_simple_action_new("other", nullptr));
    const gulong id = g_signal_connect(other.get(), "activate", G_CALLBACK(count), &runs);
    ScopedSignalHandler removed(other.get(), id);
    g_signal_handler_disconnect(other.get(), id);

    action.reset();
    EXPECT_FALSE(outlived.connected());
    EXPECT_FALSE(removed.connected());
    outlived.disconnect();
    removed.disconnect();
    EXPECT_TRUE(logs.messages().empty());
}

} // namespace
} // namespace tolm::platform
