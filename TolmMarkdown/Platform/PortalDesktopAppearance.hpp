#pragma once

#include "Platform/DesktopAppearance.hpp"
#include "Platform/GObjectPtr.hpp"

#include <gio/gio.h>

namespace tolm::platform {

// The desktop's colour scheme as the desktop portal (org.freedesktop.portal.Settings,
// "org.freedesktop.appearance" / "color-scheme") publishes it. Connecting and
// the first reading are asynchronous, so start-up never waits for a portal;
// until an answer arrives, and without a portal, the desktop reads as light.
class PortalDesktopAppearance : public DesktopAppearance {
public:
    PortalDesktopAppearance();
    ~PortalDesktopAppearance() override;

    PortalDesktopAppearance(const PortalDesktopAppearance&) = delete;
    PortalDesktopAppearance& operator=(const PortalDesktopAppearance&) = delete;

    bool prefersDark() const override { return prefersDark_; }
    sigc::signal<void()>& signalChanged() override { return changed_; }

private:
    static void onBus(GObject* source, GAsyncResult* result, gpointer self);
    static void onRead(GObject* source, GAsyncResult* result, gpointer self);
    static void onSettingChanged(GDBusConnection* connection, const gchar* sender, const gchar* path,
                                 const gchar* interface, const gchar* signal, GVariant* parameters, gpointer self);
    void takeColorScheme(GVariant* value);

    GObjectPtr<GCancellable> cancellable_;
    GObjectPtr<GDBusConnection> connection_;
    guint subscription_ = 0;
    bool prefersDark_ = false;
    sigc::signal<void()> changed_;
};

} // namespace tolm::platform
