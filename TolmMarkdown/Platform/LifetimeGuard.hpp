#pragma once

#include <memory>
#include <utility>

namespace tolm::platform {

// For a callback handed to something that may keep it longer than its owner
// lives (a panel, a delegate, an exporter): guard() wraps it so that it does
// nothing once the guard is gone. The owner holds the guard as its last
// member, so it goes first. Main thread only. Work the owner schedules
// itself needs no guard: it holds the ScheduledTask instead.
class LifetimeGuard {
public:
    LifetimeGuard() = default;
    LifetimeGuard(const LifetimeGuard&) = delete;
    LifetimeGuard& operator=(const LifetimeGuard&) = delete;

    template <typename Callback>
    auto guard(Callback callback) const
    {
        return [alive = std::weak_ptr<const int>(token_), callback = std::move(callback)](auto&&... arguments) mutable {
            if (!alive.expired()) {
                callback(std::forward<decltype(arguments)>(arguments)...);
            }
        };
    }

private:
    std::shared_ptr<const int> token_ = std::make_shared<const int>(0);
};

} // namespace tolm::platform
