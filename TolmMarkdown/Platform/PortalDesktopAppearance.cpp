/*
 * Follows the desktop's light or dark preference over the session bus. The constructor asks for
 * the bus, and onBus keeps the connection, subscribes to changes and then requests the current
 * value. The reply and the later change signals both pass through takeColorScheme, which alone
 * writes prefersDark_. One cancellable, shared by the object and its pending requests, marks the
 * object as gone, so a callback has to consult it, or the cancelled error it causes, before using
 * the object. Failures are logged and leave the preference as it was.
 */
#include "Platform/PortalDesktopAppearance.hpp"

#include "Platform/Logger.hpp"

#include <memory>
#include <string>
#include <utility>

namespace tolm::platform {

namespace {

constexpr const char* kPortalName = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kSettingsInterface = "org.freedesktop.portal.Settings";
constexpr const char* kAppearanceNamespace = "org.freedesktop.appearance";
constexpr const char* kColorSchemeKey = "color-scheme";
// The portal's values: 0 no preference, 1 prefer dark, 2 prefer light.
constexpr guint32 kPrefersDark = 1;

const Logger& logger()
{
    static const Logger instance("appearance");
    return instance;
}

// The request for the bus: whether its object is still there is told by
// the object's cancellable, which it cancels when it goes.
struct BusRequest {
    // A reference of its own, so the flag can still be read after the appearance has released its
    // reference.
    GObjectPtr<GCancellable> cancellable;
    // Not owned, and dangling once the cancellable is cancelled: look at that first.
    PortalDesktopAppearance* appearance;
};

} // namespace

PortalDesktopAppearance::PortalDesktopAppearance() : cancellable_(g_cancellable_new())
{
    // The bus request itself is never cancelled: cancelling the first request
    // for the process's shared connection can leave that connection failed
    // for every later user.
    g_bus_get(G_BUS_TYPE_SESSION, nullptr, &PortalDesktopAppearance::onBus,
              new BusRequest{GObjectPtr<GCancellable>::retained(cancellable_.get()), this});
}

PortalDesktopAppearance::~PortalDesktopAppearance()
{
    // Pending callbacks see the cancellation and never reach this object.
    g_cancellable_cancel(cancellable_.get());
    // onBus sets the connection and the subscription together, so a connection means there is a
    // handler to remove. Left in place, it would be called with a pointer to a destroyed object.
    if (connection_) {
        g_dbus_connection_signal_unsubscribe(connection_.get(), subscription_);
    }
}

void PortalDesktopAppearance::onBus(GObject*, GAsyncResult* result, gpointer data)
{
    // Taken over first, so that every return below frees the request.
    const std::unique_ptr<BusRequest> request(static_cast<BusRequest*>(data));
    GError* error = nullptr;
    GObjectPtr<GDBusConnection> connection(g_bus_get_finish(result, &error));
    if (g_cancellable_is_cancelled(request->cancellable.get())) {
        g_clear_error(&error);
        return;
    }
    if (!connection) {
        logger().info(std::string("No session bus, so the desktop reads as light: ") + error->message);
        g_error_free(error);
        return;
    }
    PortalDesktopAppearance* self = request->appearance;
    self->connection_ = std::move(connection);
    GDBusConnection* bus = self->connection_.get();
    // Subscribed before the value is read, so a change between the two steps is not missed. The
    // namespace is matched against the signal's first argument.
    self->subscription_ = g_dbus_connection_signal_subscribe(
        bus, nullptr, kSettingsInterface, "SettingChanged", kPortalPath, kAppearanceNamespace,
        G_DBUS_SIGNAL_FLAGS_NONE, &PortalDesktopAppearance::onSettingChanged, self, nullptr);
    // The call gets the bare object pointer. That works because the destructor cancels the call,
    // and onRead then sees an error before it touches the pointer.
    g_dbus_connection_call(bus, kPortalName, kPortalPath, kSettingsInterface, "Read",
                           g_variant_new("(ss)", kAppearanceNamespace, kColorSchemeKey), G_VARIANT_TYPE("(v)"),
                           G_DBUS_CALL_FLAGS_NONE, -1, self->cancellable_.get(), &PortalDesktopAppearance::onRead,
                           self);
}

void PortalDesktopAppearance::onRead(GObject* source, GAsyncResult* result, gpointer data)
{
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
    if (reply == nullptr) {
        // Cancelled means the object is gone, so `data` must not be used; this is no failure worth
        // logging either.
        if (!g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
            logger().info(std::string("The desktop portal gave no colour scheme: ") + error->message);
        }
        g_error_free(error);
        return;
    }
    auto* self = static_cast<PortalDesktopAppearance*>(data);
    GVariant* value = nullptr;
    g_variant_get(reply, "(v)", &value);
    const bool before = self->prefersDark_;
    self->takeColorScheme(value);
    g_variant_unref(value);
    g_variant_unref(reply);
    // The first reading is news only if it differs from the initial light: a reply of 1 notifies,
    // 0 or 2 does not.
    if (self->prefersDark_ != before) {
        self->changed_.emit();
    }
}

void PortalDesktopAppearance::onSettingChanged(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                               const gchar*, GVariant* parameters, gpointer data)
{
    // g_variant_get needs a value that fits its format string, so a signal of another shape is
    // dropped first.
    if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ssv)"))) {
        return;
    }
    const char* ns = nullptr;
    const char* key = nullptr;
    GVariant* value = nullptr;
    // The two strings are borrowed from `parameters`; only `value` is a new reference to release.
    g_variant_get(parameters, "(&s&sv)", &ns, &key, &value);
    auto* self = static_cast<PortalDesktopAppearance*>(data);
    if (g_strcmp0(ns, kAppearanceNamespace) == 0 && g_strcmp0(key, kColorSchemeKey) == 0) {
        self->takeColorScheme(value);
        // Told on each matching signal, even if prefersDark_ stays the same, as when the setting
        // goes from 0 to 2.
        self->changed_.emit();
    }
    g_variant_unref(value);
}

void PortalDesktopAppearance::takeColorScheme(GVariant* value)
{
    // Older portals wrap the value in one more variant.
    GVariant* inner = g_variant_ref(value);
    while (g_variant_is_of_type(inner, G_VARIANT_TYPE_VARIANT)) {
        GVariant* unwrapped = g_variant_get_variant(inner);
        g_variant_unref(inner);
        inner = unwrapped;
    }
    // A value of another type leaves the preference unchanged; a number other than 1 reads as
    // light.
    if (g_variant_is_of_type(inner, G_VARIANT_TYPE_UINT32)) {
        prefersDark_ = g_variant_get_uint32(inner) == kPrefersDark;
    }
    g_variant_unref(inner);
}

} // namespace tolm::platform
