#pragma once

#include <glib-object.h>

namespace tolm::platform {

// A handler connected to a GObject's signal that ends with its holder:
// destroying it, or giving it another handler, disconnects it, so a C
// callback that was handed its owner never runs after the owner is gone. The
// instance is held weakly: the handler keeps nothing alive, and an instance
// that went first leaves nothing to disconnect.
class ScopedSignalHandler {
public:
    ScopedSignalHandler() noexcept;
    // Adopts the handler `id` that g_signal_connect*() returned for `instance`.
    ScopedSignalHandler(gpointer instance, gulong id) noexcept;
    ~ScopedSignalHandler();

    // g_signal_connect_data() under an owner.
    static ScopedSignalHandler connect(gpointer instance, const char* detailedSignal, GCallback callback,
                                       gpointer data, GConnectFlags flags = GConnectFlags{});

    ScopedSignalHandler(ScopedSignalHandler&& other) noexcept;
    ScopedSignalHandler& operator=(ScopedSignalHandler&& other) noexcept;
    ScopedSignalHandler(const ScopedSignalHandler&) = delete;
    ScopedSignalHandler& operator=(const ScopedSignalHandler&) = delete;

    void disconnect() noexcept;
    // Whether the instance is alive and the handler still connected to it.
    bool connected() const noexcept;

private:
    // Mutable because g_weak_ref_get takes a non-const pointer, though it only reads.
    mutable GWeakRef instance_;
    gulong id_ = 0;
};

} // namespace tolm::platform
