#pragma once

#include <functional>

namespace tolm::bench {

// Processor seconds (user and system) `work` takes in a forked child of this
// process: on a machine shared with other work, wall time mostly measures the
// queue for a processor. Every measurement
// starts from the same heap, so one side of a comparison does not pay for
// the blocks another side left freed and scattered (large parses make the
// allocator's later work grow with what ran before). Throws
// std::runtime_error when the child cannot run or report.
double processorSecondsInChild(const std::function<void()>& work);

} // namespace tolm::bench
