/*
 * Opens a hardware counter for the calling thread, switches it on just around the work and reads
 * the total back.
 */
#include "InstructionCounter.hpp"

#include <linux/perf_event.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace tolm::bench {

std::optional<std::uint64_t> countInstructions(const std::function<void()>& work)
{
    perf_event_attr attributes{};
    attributes.type = PERF_TYPE_HARDWARE;
    attributes.size = sizeof(attributes);
    attributes.config = PERF_COUNT_HW_INSTRUCTIONS;
    // Created stopped, so that nothing before the explicit enable is counted.
    attributes.disabled = 1;
    attributes.exclude_kernel = 1;
    attributes.exclude_hv = 1;
    // Process 0 with processor -1 means the calling thread on whichever processor it runs.
    const long descriptor = ::syscall(SYS_perf_event_open, &attributes, 0, -1, -1, 0);
    if (descriptor < 0) {
        // The work has not run at all in this case.
        return std::nullopt;
    }
    const int fd = static_cast<int>(descriptor);
    ::ioctl(fd, PERF_EVENT_IOC_RESET, 0);
    ::ioctl(fd, PERF_EVENT_IOC_ENABLE, 0);
    work();
    ::ioctl(fd, PERF_EVENT_IOC_DISABLE, 0);
    std::uint64_t count = 0;
    const bool read = ::read(fd, &count, sizeof(count)) == static_cast<ssize_t>(sizeof(count));
    ::close(fd);
    return read ? std::optional<std::uint64_t>(count) : std::nullopt;
}

} // namespace tolm::bench
