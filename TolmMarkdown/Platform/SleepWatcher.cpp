/*
 * Turns sleep and screen saver signals from D-Bus into one awake-or-not signal. The constructors
 * subscribe on whichever buses exist, one callback checks and inverts each signal's flag, and the
 * destructor undoes the subscriptions. Signals are passed on as they come, without merging, so
 * listeners can get the same value twice in a row.
 */
#include "Platform/SleepWatcher.hpp"

#include <gio/gio.h>

namespace tolm::platform {
namespace {

GObjectPtr<GDBusConnection> bus(GBusType type)
{
    // No bus (a container, a test without D-Bus) only means no notices.
    return GObjectPtr<GDBusConnection>(g_bus_get_sync(type, nullptr, nullptr));
}

} // namespace

SleepWatcher::SleepWatcher() : SleepWatcher(nullptr, nullptr)
{
    const auto system = bus(G_BUS_TYPE_SYSTEM);
    const auto session = bus(G_BUS_TYPE_SESSION);
    if (system) {
        subscribe(system.get(), "org.freedesktop.login1.Manager", "PrepareForSleep");
    }
    if (session) {
        subscribe(session.get(), "org.freedesktop.ScreenSaver", "ActiveChanged");
        subscribe(session.get(), "org.gnome.ScreenSaver", "ActiveChanged");
    }
}

SleepWatcher::SleepWatcher(GDBusConnection* systemBus, GDBusConnection* sessionBus)
{
    if (systemBus != nullptr) {
        subscribe(systemBus, "org.freedesktop.login1.Manager", "PrepareForSleep");
    }
    if (sessionBus != nullptr) {
        subscribe(sessionBus, "org.freedesktop.ScreenSaver", "ActiveChanged");
        subscribe(sessionBus, "org.gnome.ScreenSaver", "ActiveChanged");
    }
}

SleepWatcher::~SleepWatcher()
{
    // The callbacks hold a plain pointer to this object, so they must end before it does.
    for (int index = 0; index < count_; ++index) {
        g_dbus_connection_signal_unsubscribe(subscriptions_[index].bus.get(), subscriptions_[index].id);
    }
}

void SleepWatcher::subscribe(GDBusConnection* connection, const char* interface, const char* member)
{
    // Both signals carry one flag that is true while going to sleep (or
    // while the screen saver is on).
    const unsigned id = g_dbus_connection_signal_subscribe(
        connection, nullptr, interface, member, nullptr, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
        +[](GDBusConnection*, const char*, const char*, const char*, const char*, GVariant* parameters,
            gpointer self) {
            // The arguments come from another process, and unpacking a different type would be an
            // error in GLib.
            if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(b)"))) {
                return;
            }
            // GLib writes a gboolean here, which is wider than a C++ bool.
            gboolean sleeping = FALSE;
            g_variant_get(parameters, "(b)", &sleeping);
            static_cast<SleepWatcher*>(self)->awakeChanged_.emit(!sleeping);
        },
        this, nullptr);
    // The array has room for three: one system subscription and two session ones.
    subscriptions_[count_++] = Subscription{GObjectPtr<GDBusConnection>::retained(connection), id};
}

} // namespace tolm::platform
