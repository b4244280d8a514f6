#include "Platform/ShutdownDeadline.hpp"

#include "Platform/Logger.hpp"

#include <unistd.h>

namespace tolm::platform {

ShutdownDeadline::ShutdownDeadline(std::chrono::milliseconds bound, int status)
    : thread_([this, bound, status] {
        std::unique_lock guard(lock_);
        if (calledOff_.wait_for(guard, bound, [this] { return ended_; })) {
            return;
        }
        Logger("lifecycle").warning("The shutdown did not end in time; the process ends without waiting further.");
        // Not exit(): the main thread may be the one stuck, holding what
        // exit handlers would need.
        ::_exit(status);
    })
{}

ShutdownDeadline::~ShutdownDeadline()
{
    {
        const std::lock_guard guard(lock_);
        ended_ = true;
    }
    calledOff_.notify_one();
    thread_.join();
}

} // namespace tolm::platform
