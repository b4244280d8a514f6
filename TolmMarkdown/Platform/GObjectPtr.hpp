#pragma once

#include <glib-object.h>

#include <utility>

namespace tolm::platform {

// The one owner of one reference to a GObject, dropped when the pointer is
// destroyed or reset. It adopts a full reference (what a *_new() or a
// *_finish() call returns); `retained` takes a reference of its own to an
// object that someone else owns.
template <typename T>
class GObjectPtr {
public:
    GObjectPtr() = default;
    explicit GObjectPtr(T* adopted) noexcept : object_(adopted) {}
    ~GObjectPtr() { reset(); }

    static GObjectPtr retained(T* object)
    {
        if (object != nullptr) {
            g_object_ref(object);
        }
        return GObjectPtr(object);
    }

    GObjectPtr(GObjectPtr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    GObjectPtr& operator=(GObjectPtr&& other) noexcept
    {
        if (this != &other) {
            reset(std::exchange(other.object_, nullptr));
        }
        return *this;
    }
    GObjectPtr(const GObjectPtr&) = delete;
    GObjectPtr& operator=(const GObjectPtr&) = delete;

    // Drops the reference held, then adopts `adopted`.
    void reset(T* adopted = nullptr) noexcept
    {
        if (T* old = std::exchange(object_, adopted); old != nullptr) {
            g_object_unref(old);
        }
    }

    // Hands the reference to the caller.
    [[nodiscard]] T* release() noexcept { return std::exchange(object_, nullptr); }

    T* get() const noexcept { return object_; }
    explicit operator bool() const noexcept { return object_ != nullptr; }

private:
    T* object_ = nullptr;
};

} // namespace tolm::platform
