#pragma once

#include "Session/HistoryLocation.hpp"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tolm::session {

// A window's browser-style history. Both stacks hold the most recent entry
// last and are unbounded. With no current location (before the first visit,
// or after pruning removed it) Back and Forward do nothing.
struct NavigationHistory {
    std::optional<HistoryLocation> current;
    std::vector<HistoryLocation> backStack;
    std::vector<HistoryLocation> forwardStack;

    // Revisiting the current location changes nothing, the forward stack
    // included; any other visit pushes the current one and clears forward.
    void visit(std::string path, std::optional<std::string> anchor);

    // The new current location, or nothing (and no change).
    std::optional<HistoryLocation> goBack();
    std::optional<HistoryLocation> goForward();

    // Drops every location for which `inside` holds: the caller judges
    // containment in a folder (links resolved on both sides).
    void removeLocations(const std::function<bool(const std::string& path)>& inside);

    bool canGoBack() const { return current.has_value() && !backStack.empty(); }
    bool canGoForward() const { return current.has_value() && !forwardStack.empty(); }

    bool operator==(const NavigationHistory&) const = default;
};

} // namespace tolm::session
