#include "Platform/GObjectPtr.hpp"
#include "Platform/SleepWatcher.hpp"
#include "Support/MainLoopWait.hpp"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <vector>

namespace tolm::platform {
namespace {

void emit(GDBusConnection* bus, const char* interface, const char* member, GVariant* parameters)
{
    ASSERT_TRUE(g_dbus_connection_emit_signal(bus, nullptr, "/org/example/Sleep", interface, member, parameters,
                                              nullptr));
}

// Sends a signal of our own after those emitted before and waits for it: the
// bus delivers them in order, so by then every earlier one has been handled.
bool everyEarlierSignalHandled(GDBusConnection* bus)
{
    bool arrived = false;
    const guint subscription = g_dbus_connection_signal_subscribe(
        bus, nullptr, "org.example.Marker", "Reached", "/org/example/Sleep", nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
        [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant*, gpointer flag) {
            *static_cast<bool*>(flag) = true;
        },
        &arrived, nullptr);
    emit(bus, "org.example.Marker", "Reached", nullptr);
    const bool reached = test::spinUntil([&] { return arrived; }, std::chrono::seconds(10));
    g_dbus_connection_signal_unsubscribe(bus, subscription);
    return reached;
}

TEST(SleepWatcher, SleepAndWakeOfTheMachineAndItsScreensAreTold)
{
    const GObjectPtr<GDBusConnection> connection(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
    GDBusConnection* bus = connection.get();
    if (bus == nullptr) {
        GTEST_SKIP() << "needs a D-Bus session bus (test.sh provides one)";
    }
    std::vector<bool> told;
    {
        // The session bus stands in for the system bus as well.
        SleepWatcher watcher(bus, bus);
        watcher.signalAwakeChanged().connect([&](bool awake) { told.push_back(awake); });
        emit(bus, "org.freedesktop.login1.Manager", "PrepareForSleep", g_variant_new("(b)", TRUE));
        emit(bus, "org.freedesktop.login1.Manager", "PrepareForSleep", g_variant_new("(b)", FALSE));
        emit(bus, "org.gnome.ScreenSaver", "ActiveChanged", g_variant_new("(b)", TRUE));
        emit(bus, "org.freedesktop.ScreenSaver", "ActiveChanged", g_variant_new("(b)", FALSE));
        // A signal of another shape is no notice.
        emit(bus, "org.freedesktop.ScreenSaver", "ActiveChanged", g_variant_new("(s)", "on"));
        ASSERT_TRUE(everyEarlierSignalHandled(bus));
    }
    EXPECT_EQ(told, (std::vector<bool>{false, true, false, true}));

    // Gone watchers hear nothing.
    emit(bus, "org.freedesktop.login1.Manager", "PrepareForSleep", g_variant_new("(b)", TRUE));
    ASSERT_TRUE(everyEarlierSignalHandled(bus));
    EXPECT_EQ(told.size(), 4u);
}

} // namespace
} // namespace tolm::platform
