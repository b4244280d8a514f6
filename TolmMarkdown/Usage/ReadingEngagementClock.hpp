#pragma once

#include <chrono>
#include <optional>

namespace tolm::usage {

// Active reading time of the document on screen, toward the 30-second mark
// of the "readingEngaged" event. Only uninterrupted stretches of activity are
// banked; a stretch still running counts toward the mark; once the mark is
// reached the clock is spent.
struct ReadingEngagementClock {
    using TimePoint = std::chrono::steady_clock::time_point;
    using Seconds = std::chrono::duration<double>;

    static constexpr Seconds kEngagement{30.0};

    Seconds accumulated{0.0};
    std::optional<TimePoint> runningSince;
    bool didEngage = false;

    bool operator==(const ReadingEngagementClock&) const = default;

    // True exactly once: at the call that reaches the mark.
    bool update(bool active, TimePoint now);
};

} // namespace tolm::usage
