/*
 * Compares two row lists from both ends and reports what lies between the equal head and the equal
 * tail.
 */
#include "Workspace/SidebarRowChange.hpp"

#include <algorithm>

namespace tolm::workspace {

std::optional<SidebarRowChange> SidebarRowChange::between(const std::vector<SidebarRow>& before,
                                                          const std::vector<SidebarRow>& after)
{
    const std::size_t shorter = std::min(before.size(), after.size());
    std::size_t head = 0;
    while (head < shorter && before[head] == after[head]) ++head;
    if (head == before.size() && head == after.size()) return std::nullopt;
    // The kept tail may not reach into the kept head.
    std::size_t tail = 0;
    while (tail < shorter - head && before[before.size() - 1 - tail] == after[after.size() - 1 - tail]) ++tail;
    // From [a] to [a, a] the head is 1 and the tail is held at 0, giving {1, 0, 1}; a tail of 1
    // would wrap the removed count below zero.
    return SidebarRowChange{head, before.size() - head - tail, after.size() - head - tail};
}

} // namespace tolm::workspace
