#pragma once

#include <cstdint>
#include <mutex>

namespace tolm::session {

// The folder search's generation, the one session value a worker reads.
class WorkspaceSearchBook {
public:
    // Advances (wrapping) and returns the new value.
    std::uint64_t advance()
    {
        const std::lock_guard lock(mutex_);
        return ++generation_;
    }
    std::uint64_t generation() const
    {
        const std::lock_guard lock(mutex_);
        return generation_;
    }

private:
    mutable std::mutex mutex_;
    std::uint64_t generation_ = 0;
};

} // namespace tolm::session
