#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace tolm::platform {

// Runs a save job on a thread of its own, so that whoever changes the state
// never waits for the disk. The job reads the newest state itself: requests
// that arrive within `delay` of the first one, or while a save runs, are
// served together by the next run. Destruction serves what is still requested
// before the thread ends. `save` must not throw.
class BackgroundSaver {
public:
    BackgroundSaver(std::chrono::milliseconds delay, std::function<void()> save);
    ~BackgroundSaver();

    BackgroundSaver(const BackgroundSaver&) = delete;
    BackgroundSaver& operator=(const BackgroundSaver&) = delete;

    void request();
    // Returns once every request made before the call has been served; a
    // gathering delay in progress is cut short.
    void flush();

private:
    void run();

    const std::chrono::milliseconds delay_;
    const std::function<void()> save_;
    std::mutex lock_;
    std::condition_variable wake_;
    std::condition_variable served_;
    std::uint64_t requestCount_ = 0;
    std::uint64_t servedCount_ = 0;
    int waiting_ = 0;
    bool stopping_ = false;
    // Last: the thread starts once everything it uses exists.
    std::thread thread_;
};

} // namespace tolm::platform
