#pragma once

#include <sigc++/signal.h>

#include <concepts>
#include <utility>

namespace tolm::platform {

// One observable property of a main-thread model. `set` notifies only when
// the value changes (a value without equality, such as an object or an
// action, counts as changed every time); `assign` notifies on every set, for
// the properties that must.
template <typename T>
class Observable {
public:
    Observable() = default;
    explicit Observable(T initial) : value_(std::move(initial)) {}

    Observable(const Observable&) = delete;
    Observable& operator=(const Observable&) = delete;

    const T& get() const { return value_; }

    // Returns whether observers were told.
    bool set(T value)
    {
        bool changed = true;
        if constexpr (std::equality_comparable<T>) {
            changed = !(value_ == value);
        }
        value_ = std::move(value);
        if (changed) {
            changed_.emit(value_);
        }
        return changed;
    }

    void assign(T value)
    {
        value_ = std::move(value);
        changed_.emit(value_);
    }

    // Connect with signalChanged().connect(slot); the slot sees the new value.
    // Observing does not change the value, so a read-only holder may observe.
    sigc::signal<void(const T&)>& signalChanged() const { return changed_; }

private:
    T value_{};
    mutable sigc::signal<void(const T&)> changed_;
};

} // namespace tolm::platform
