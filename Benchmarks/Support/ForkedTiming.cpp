/*
 * Runs the work in a forked child that reads its own processor clock before and after, then sends
 * the difference to the parent as the raw bytes of a double through a pipe.
 */
#include "ForkedTiming.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <stdexcept>

namespace tolm::bench {
namespace {

double processorSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

} // namespace

double processorSecondsInChild(const std::function<void()>& work)
{
    int channel[2];
    if (::pipe(channel) != 0) {
        throw std::runtime_error("no pipe for the timed child");
    }
    const pid_t child = ::fork();
    if (child < 0) {
        throw std::runtime_error("cannot fork the timed child");
    }
    if (child == 0) {
        ::close(channel[0]);
        const double start = processorSeconds();
        work();
        const double seconds = processorSeconds() - start;
        // The _exit that follows skips destructors and stdio flushing, so output buffered before
        // the fork is not written twice.
        const bool written = ::write(channel[1], &seconds, sizeof seconds) == static_cast<ssize_t>(sizeof seconds);
        ::_exit(written ? 0 : 1);
    }
    ::close(channel[1]);
    double seconds = 0;
    // The parent has closed its own write end by now, so a child that dies before writing yields
    // end of file here instead of a wait without end.
    const bool read = ::read(channel[0], &seconds, sizeof seconds) == static_cast<ssize_t>(sizeof seconds);
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!read || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error("the timed child did not report");
    }
    return seconds;
}

} // namespace tolm::bench
