/*
 * Moves a width it does not store: it reads and writes it through two callbacks while the
 * scheduler calls step() again and again. run() returns, jumps, or records start time, origin and
 * target. step() then works out the width from the clock and not from the step before, so a late
 * frame does not lengthen the slide.
 */
#include "App/FilePanelMotion.hpp"

#include <algorithm>
#include <cmath>

namespace tolm::app {

FilePanelMotion::FilePanelMotion(platform::Scheduler& scheduler, std::function<double()> width,
                                 std::function<void(double)> setWidth)
    : scheduler_(scheduler), width_(std::move(width)), setWidth_(std::move(setWidth))
{
}

void FilePanelMotion::run(double target, bool immediately)
{
    if (std::abs(width_() - target) <= kTolerance) {
        // Already there: a run heading elsewhere would carry the panel away from where it belongs.
        if (frame_ && std::abs(target_ - target) > kTolerance) {
            frame_.cancel();
        }
        return;
    }
    frame_.cancel();
    if (immediately) {
        setWidth_(target);
        return;
    }
    start_ = scheduler_.now();
    from_ = width_();
    target_ = target;
    frame_ = scheduler_.postAfter(kFrame, [this] { step(); });
}

void FilePanelMotion::step()
{
    const auto elapsed = scheduler_.now() - start_;
    const double t = std::min(std::chrono::duration<double>(elapsed) / std::chrono::duration<double>(kDuration), 1.0);
    if (t >= 1) {
        // Cleared first, so isRunning() is already false for whoever reacts to the final width.
        frame_ = {};
        setWidth_(target_);
        return;
    }
    // From 0 to 250, t = 0.25 gives 250 * 0.15625, about 39, and t = 0.5 gives 125.
    setWidth_(from_ + (target_ - from_) * smoothstep(t));
    const auto end = start_ + kDuration;
    const auto next = std::min<std::chrono::steady_clock::duration>(kFrame, end - scheduler_.now());
    frame_ = scheduler_.postAfter(next, [this] { step(); });
}

} // namespace tolm::app
