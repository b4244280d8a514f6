#include "Platform/SleepWatcher.hpp"

#include <gio/gio.h>


namespace tolm::platform {
namespace {

GDBusConnection* bus(GBusType type)
{
    // No bus (a container, a test without D-Bus) only means no notices.
    return g_bus_get_sync(type, nullptr, nullptr);
}

} // namespace

SleepWatcher::SleepWatcher() : SleepWatcher(nullptr, nullptr)
{
    GDBusConnection* system = bus(G_BUS_TYPE_SYSTEM);
    GDBusConnection* session = bus(G_BUS_TYPE_SESSION);
    if (system != nullptr) {
        subscribe(system, "org.freedesktop.login1.Manager", "PrepareForSleep");
        g_object_unref(system);
    }
    if (session != nullptr) {
        subscribe(session, "org.freedesktop.ScreenSaver", "ActiveChanged");
        subscribe(session, "org.gnome.ScreenSaver", "ActiveChanged");
        g_object_unref(session);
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
    for (int index = 0; index < count_; ++index) {
        g_dbus_connection_signal_unsubscribe(subscriptions_[index].bus, subscriptions_[index].id);
        g_object_unref(subscriptions_[index].bus);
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
            if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(b)"))) {
                return;
            }
            gboolean sleeping = FALSE;
            g_variant_get(parameters, "(b)", &sleeping);
            static_cast<SleepWatcher*>(self)->awakeChanged_.emit(!sleeping);
        },
        this, nullptr);
    subscriptions_[count_++] = Subscription{G_DBUS_CONNECTION(g_object_ref(connection)), id};
}

} // namespace tolm::platform
