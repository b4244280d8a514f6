#include "Platform/GObjectPtr.hpp"
#include "Platform/PortalDesktopAppearance.hpp"
#include "Support/LogCapture.hpp"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tolm::platform {
namespace {

constexpr const char* kSettingsXML = R"(<node>
  <interface name="org.freedesktop.portal.Settings">
    <method name="Read">
      <arg type="s" name="namespace" direction="in"/>
      <arg type="s" name="key" direction="in"/>
      <arg type="v" name="value" direction="out"/>
    </method>
    <signal name="SettingChanged">
      <arg type="s" name="namespace"/>
      <arg type="s" name="key"/>
      <arg type="v" name="value"/>
    </signal>
  </interface>
</node>)";

std::vector<std::string> appearanceMessages(const test::LogCapture& logs)
{
    std::vector<std::string> messages;
    for (const auto& entry : logs.messages()) {
        if (entry.category == "appearance") messages.push_back(entry.message);
    }
    return messages;
}

// A desktop portal of our own on a private session bus, publishing a colour scheme.
class FakePortalTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        bus.reset(g_test_dbus_new(G_TEST_DBUS_NONE));
        g_test_dbus_up(bus.get());
        GError* error = nullptr;
        portal.reset(g_dbus_connection_new_for_address_sync(
            g_test_dbus_get_bus_address(bus.get()),
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, &error));
        ASSERT_TRUE(portal) << error->message;
    }

    void TearDown() override
    {
        if (registration != 0) {
            g_dbus_connection_unregister_object(portal.get(), registration);
        }
        if (portal) {
            g_dbus_connection_close_sync(portal.get(), nullptr, nullptr);
        }
        portal.reset();
        g_test_dbus_stop(bus.get());
        bus.reset();
    }

    void publish(guint32 scheme)
    {
        colorScheme = scheme;
        GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kSettingsXML, nullptr);
        static const GDBusInterfaceVTable vtable = {
            [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant*,
               GDBusMethodInvocation* invocation, gpointer self) {
                // Like older portals, the value comes wrapped in one more variant.
                ++static_cast<FakePortalTest*>(self)->reads;
                const guint32 value = static_cast<FakePortalTest*>(self)->colorScheme;
                g_dbus_method_invocation_return_value(
                    invocation, g_variant_new("(v)", g_variant_new_variant(g_variant_new_uint32(value))));
            },
            nullptr, nullptr, {}};
        registration = g_dbus_connection_register_object(portal.get(), "/org/freedesktop/portal/desktop",
                                                         node->interfaces[0], &vtable, this, nullptr, nullptr);
        g_dbus_node_info_unref(node);
        GVariant* reply = g_dbus_connection_call_sync(
            portal.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
            g_variant_new("(su)", "org.freedesktop.portal.Desktop", 0u), nullptr, G_DBUS_CALL_FLAGS_NONE, -1,
            nullptr, nullptr);
        ASSERT_NE(reply, nullptr);
        g_variant_unref(reply);
    }

    void announce(const char* ns, guint32 scheme)
    {
        colorScheme = scheme;
        g_dbus_connection_emit_signal(portal.get(), nullptr, "/org/freedesktop/portal/desktop",
                                      "org.freedesktop.portal.Settings", "SettingChanged",
                                      g_variant_new("(ssv)", ns, "color-scheme", g_variant_new_uint32(scheme)),
                                      nullptr);
        g_dbus_connection_flush_sync(portal.get(), nullptr, nullptr);
    }

    // Runs the main loop until the condition holds; the deadline only guards
    // against a hang.
    template <typename Condition>
    bool waitFor(Condition condition)
    {
        const gint64 deadline = g_get_monotonic_time() + 10 * G_USEC_PER_SEC;
        while (!condition() && g_get_monotonic_time() < deadline) {
            g_main_context_iteration(nullptr, FALSE);
            g_usleep(1000);
        }
        return condition();
    }

    GObjectPtr<GTestDBus> bus;
    GObjectPtr<GDBusConnection> portal;
    guint registration = 0;
    guint32 colorScheme = 0;
    int reads = 0;
};

TEST_F(FakePortalTest, ReadsTheSchemeAndFollowsItsChanges)
{
    publish(1);
    PortalDesktopAppearance desktop;
    int changes = 0;
    desktop.signalChanged().connect([&] { ++changes; });
    EXPECT_FALSE(desktop.prefersDark());  // nothing is waited for at creation
    ASSERT_TRUE(waitFor([&] { return desktop.prefersDark(); }));
    EXPECT_EQ(changes, 1);

    announce("org.freedesktop.appearance", 2);
    ASSERT_TRUE(waitFor([&] { return changes == 2; }));
    EXPECT_FALSE(desktop.prefersDark());

    announce("org.gnome.desktop.interface", 1);
    announce("org.freedesktop.appearance", 0);
    ASSERT_TRUE(waitFor([&] { return changes == 3; }));
    EXPECT_FALSE(desktop.prefersDark());
}

TEST_F(FakePortalTest, WithoutAPortalTheDesktopIsLight)
{
    test::LogCapture logs;
    PortalDesktopAppearance desktop;
    int changes = 0;
    desktop.signalChanged().connect([&] { ++changes; });
    // The failed reading is the last step of connecting.
    ASSERT_TRUE(waitFor([&] { return !appearanceMessages(logs).empty(); }));
    EXPECT_NE(appearanceMessages(logs)[0].find("gave no colour scheme"), std::string::npos);
    EXPECT_FALSE(desktop.prefersDark());
    EXPECT_EQ(changes, 0);
}

TEST_F(FakePortalTest, GoingAwayWhileConnectingIsSafe)
{
    publish(1);
    test::LogCapture logs;
    auto desktop = std::make_unique<PortalDesktopAppearance>();
    g_main_context_iteration(nullptr, FALSE);
    desktop.reset();

    // A later request for the bus is answered after the cancelled one: by
    // then the gone object has heard back, and it neither read the portal
    // nor reported a failure.
    bool answered = false;
    g_bus_get(
        G_BUS_TYPE_SESSION, nullptr,
        [](GObject*, GAsyncResult* result, gpointer flag) {
            const GObjectPtr<GDBusConnection> connection(g_bus_get_finish(result, nullptr));
            *static_cast<bool*>(flag) = true;
        },
        &answered);
    ASSERT_TRUE(waitFor([&] { return answered; }));
    EXPECT_EQ(reads, 0);
    EXPECT_TRUE(appearanceMessages(logs).empty()) << "a cancelled step is no failure";

    // The process's shared bus connection was not left failed for the next one.
    PortalDesktopAppearance again;
    EXPECT_TRUE(waitFor([&] { return again.prefersDark(); }));
}

} // namespace
} // namespace tolm::platform
