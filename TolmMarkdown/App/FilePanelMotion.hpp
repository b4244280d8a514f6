#pragma once

#include "Platform/MainContext.hpp"

#include <chrono>
#include <functional>

namespace tolm::app {

// Slides the file panel's width to a target over 0.35 s on the smoothstep
// curve, one step per frame (1/60 s) on the scheduler's clock; the last step
// falls on the end exactly and sets the target itself. A new run replaces
// the one under way, from the width reached so far. One per window.
class FilePanelMotion {
public:
    static constexpr std::chrono::milliseconds kDuration{350};
    static constexpr std::chrono::microseconds kFrame{16'667};
    // Closer than this, a run starts nothing; a running one heading elsewhere stops.
    static constexpr double kTolerance = 0.5;

    FilePanelMotion(platform::Scheduler& scheduler, std::function<double()> width, std::function<void(double)> setWidth);

    // `immediately` (a drag under way, or animations off) sets the target at once.
    void run(double target, bool immediately);
    bool isRunning() const { return static_cast<bool>(frame_); }

    // 0 at 0, 1 at 1, slow at both ends.
    static double smoothstep(double t) { return (3 - 2 * t) * t * t; }

private:
    void step();

    platform::Scheduler& scheduler_;
    std::function<double()> width_;
    std::function<void(double)> setWidth_;
    platform::ScheduledTask frame_;
    std::chrono::steady_clock::time_point start_;
    double from_ = 0;
    double target_ = 0;
};

} // namespace tolm::app
