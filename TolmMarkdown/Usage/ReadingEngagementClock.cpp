/*
 * Adds up stretches of activity from times the caller passes in. It has no timer, so the mark is
 * noticed only by an update made while active.
 */
#include "Usage/ReadingEngagementClock.hpp"

#include <algorithm>

namespace tolm::usage {

bool ReadingEngagementClock::update(bool active, TimePoint now)
{
    if (didEngage) {
        runningSince.reset();
        return false;
    }
    if (active) {
        if (!runningSince) {
            runningSince = now;
        }
        const Seconds stretch = now - *runningSince;
        if (accumulated + stretch >= kEngagement) {
            accumulated += std::max(Seconds(0.0), stretch);
            runningSince.reset();
            didEngage = true;
            return true;
        }
        return false;
    }
    if (runningSince) {
        // Active at 0 s and inactive at 31 s banks 31 s and returns false; the next active call
        // returns true.
        accumulated += std::max(Seconds(0.0), Seconds(now - *runningSince));
        runningSince.reset();
    }
    return false;
}

} // namespace tolm::usage
