#pragma once

#include <functional>

namespace tolm::bench {

// One round of two cases, the order alternating, so that neither always runs
// on a machine the other has just warmed.
inline void inTurn(int round, const std::function<void()>& first, const std::function<void()>& second)
{
    if (round % 2 == 0) {
        first();
        second();
    } else {
        second();
        first();
    }
}

} // namespace tolm::bench
