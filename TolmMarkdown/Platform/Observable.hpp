#pragma once

#include <sigc++/signal.h>

#include <concepts>
#include <utility>

namespace tolm::platform {

// Whether a property tells its observers of every set or only of changes.
enum class Notify { onChange, everySet };

// One observable property of a main-thread model. `set` notifies only when
// the value changes (a value without equality, such as an object or an
// action, counts as changed every time), or on every set under
// `Notify::everySet`; `assign` notifies on every set, for the properties that
// must.
template <typename T, Notify rule = Notify::onChange>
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
        if constexpr (rule == Notify::onChange && std::equality_comparable<T>) {
            changed = !(value_ == value);
        }
        value_ = std::move(value);
        if (changed) {
            changed_.emit(value_);
        }
        set_.emit(value_);
        return changed;
    }

    void assign(T value)
    {
        value_ = std::move(value);
        changed_.emit(value_);
        set_.emit(value_);
    }

    // Connect with signalChanged().connect(slot); the slot sees the new value.
    // Observing does not change the value, so a read-only holder may observe.
    sigc::signal<void(const T&)>& signalChanged() const { return changed_; }

    // After every set, equal or not, once the observers of a change have
    // heard: for a model's own reactions that must run on each set.
    sigc::signal<void(const T&)>& signalSet() const { return set_; }

private:
    T value_{};
    mutable sigc::signal<void(const T&)> changed_;
    mutable sigc::signal<void(const T&)> set_;
};

} // namespace tolm::platform
