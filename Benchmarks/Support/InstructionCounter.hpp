#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace tolm::bench {

// The user-space instructions this thread retires while `work` runs, from
// the processor's own counter: unlike time, it repeats exactly from run to
// run and is not disturbed by other work on the machine. Nothing when the
// system refuses the counter (no hardware counters, perf_event_paranoid > 2).
std::optional<std::uint64_t> countInstructions(const std::function<void()>& work);

} // namespace tolm::bench
