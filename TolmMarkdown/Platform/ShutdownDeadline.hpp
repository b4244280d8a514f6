#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace tolm::platform {

// Ends the process with `status` when it still runs `bound` after this was
// made: a shutdown that waits for the disk (a running save, the settings'
// last write) must not be kept alive by one that hangs. Dropping it first
// calls it off.
class ShutdownDeadline {
public:
    ShutdownDeadline(std::chrono::milliseconds bound, int status);
    ~ShutdownDeadline();

    ShutdownDeadline(const ShutdownDeadline&) = delete;
    ShutdownDeadline& operator=(const ShutdownDeadline&) = delete;

private:
    std::mutex lock_;
    std::condition_variable calledOff_;
    bool ended_ = false;
    // Last: the thread starts once everything it uses exists.
    std::thread thread_;
};

} // namespace tolm::platform
