/*
 * Moves locations between the current place and two stacks; Back and Forward are one step with the
 * stacks swapped.
 */
#include "Session/NavigationHistory.hpp"

#include <algorithm>
#include <utility>

namespace tolm::session {

namespace {

// With A and B in `from` and C current, C goes onto `to`, B becomes current and A remains. The
// result is a copy of the new current location.
std::optional<HistoryLocation> step(std::optional<HistoryLocation>& current, std::vector<HistoryLocation>& from,
                                    std::vector<HistoryLocation>& to)
{
    if (!current || from.empty()) return std::nullopt;
    to.push_back(std::move(*current));
    current = std::move(from.back());
    from.pop_back();
    return current;
}

} // namespace

// Another anchor in the same path counts as a new visit.
void NavigationHistory::visit(std::string path, std::optional<std::string> anchor)
{
    HistoryLocation location{std::move(path), std::move(anchor)};
    if (current == location) return;
    if (current) backStack.push_back(std::move(*current));
    forwardStack.clear();
    current = std::move(location);
}

std::optional<HistoryLocation> NavigationHistory::goBack() { return step(current, backStack, forwardStack); }

std::optional<HistoryLocation> NavigationHistory::goForward() { return step(current, forwardStack, backStack); }

void NavigationHistory::removeLocations(const std::function<bool(const std::string& path)>& inside)
{
    const auto held = [&](const HistoryLocation& location) { return inside(location.path); };
    std::erase_if(backStack, held);
    std::erase_if(forwardStack, held);
    // The stacks keep their other entries, but neither direction moves until the next visit sets a
    // current location.
    if (current && held(*current)) current.reset();
}

} // namespace tolm::session
