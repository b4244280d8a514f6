/*
 * Ties one GObject signal handler to a C++ object through a weak reference and a handler id. The
 * two are set, moved and cleared together, and an empty holder has a null reference and id 0. Each
 * use first turns the weak reference into a strong one, so the instance cannot be finalized
 * halfway through.
 */
#include "Platform/ScopedSignalHandler.hpp"

#include "Platform/GObjectPtr.hpp"

#include <utility>

namespace tolm::platform {

ScopedSignalHandler::ScopedSignalHandler() noexcept
{
    g_weak_ref_init(&instance_, nullptr);
}

ScopedSignalHandler::ScopedSignalHandler(gpointer instance, gulong id) noexcept : id_(id)
{
    // An id of 0 means the connect call failed, so the holder starts empty.
    g_weak_ref_init(&instance_, id != 0 ? instance : nullptr);
}

ScopedSignalHandler::~ScopedSignalHandler()
{
    // Must come before the clear, since it still reads the weak reference.
    disconnect();
    g_weak_ref_clear(&instance_);
}

ScopedSignalHandler ScopedSignalHandler::connect(gpointer instance, const char* detailedSignal, GCallback callback,
                                                 gpointer data, GConnectFlags flags)
{
    return {instance, g_signal_connect_data(instance, detailedSignal, callback, data, nullptr, flags)};
}

// A GWeakRef is registered at its own address, so a move makes a new one.
ScopedSignalHandler::ScopedSignalHandler(ScopedSignalHandler&& other) noexcept : id_(std::exchange(other.id_, 0))
{
    const GObjectPtr<GObject> instance(static_cast<GObject*>(g_weak_ref_get(&other.instance_)));
    g_weak_ref_init(&instance_, instance.get());
    g_weak_ref_set(&other.instance_, nullptr);
}

ScopedSignalHandler& ScopedSignalHandler::operator=(ScopedSignalHandler&& other) noexcept
{
    if (this != &other) {
        // The handler held so far ends first; overwriting its id would leave it connected.
        disconnect();
        const GObjectPtr<GObject> instance(static_cast<GObject*>(g_weak_ref_get(&other.instance_)));
        g_weak_ref_set(&instance_, instance.get());
        g_weak_ref_set(&other.instance_, nullptr);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

void ScopedSignalHandler::disconnect() noexcept
{
    const GObjectPtr<GObject> instance(static_cast<GObject*>(g_weak_ref_get(&instance_)));
    // Other code may have disconnected the id already, and GLib complains about an unknown one.
    if (instance && g_signal_handler_is_connected(instance.get(), id_)) {
        g_signal_handler_disconnect(instance.get(), id_);
    }
    g_weak_ref_set(&instance_, nullptr);
    id_ = 0;
}

bool ScopedSignalHandler::connected() const noexcept
{
    const GObjectPtr<GObject> instance(static_cast<GObject*>(g_weak_ref_get(&instance_)));
    return instance && g_signal_handler_is_connected(instance.get(), id_);
}

} // namespace tolm::platform
