#pragma once

#include "Platform/MainContext.hpp"
#include "Platform/Observable.hpp"

#include <chrono>
#include <map>
#include <set>
#include <string>

namespace tolm::workspace {

// Keeps the sidebar's folder expansion steady: collapses that do not come
// from a click are ignored for a moment after the sidebar appears (GTK
// replays key and focus events then), and one folder toggles at most once
// per 0.05 s, since a click can arrive both as a press and as an activation.
// One for the whole application (`shared()`); main thread only.
class FileTreeToggles {
public:
    using Clock = std::chrono::steady_clock;
    using ExpandedPaths = platform::Observable<std::set<std::string>>;

    static constexpr auto kSuppression = std::chrono::milliseconds(350);
    static constexpr auto kRepeatGuard = std::chrono::milliseconds(50);

    static FileTreeToggles& shared();

    // The sidebar was shown (or focus mode ended with it shown).
    void suppressCollapses(Clock::time_point now) { toggleSuppressedUntil_ = now + kSuppression; }
    Clock::time_point toggleSuppressedUntil() const { return toggleSuppressedUntil_; }

    // A keyboard or disclosure request: applies only while folders are
    // listed and the sidebar is shown outside focus mode.
    bool requestExpansion(const std::string& path, bool expand, ExpandedPaths& expandedPaths,
                          platform::Scheduler& scheduler, bool hasListedFolders, bool sidebarShown,
                          bool focusMode);
    // A click on a folder's label flips it.
    bool toggleFromClick(const std::string& path, ExpandedPaths& expandedPaths, platform::Scheduler& scheduler);
    // Returns whether `expandedPaths` was changed. Observers hear of every
    // accepted change, even one that leaves the set as it was.
    bool setExpanded(const std::string& path, bool expand, ExpandedPaths& expandedPaths,
                     platform::Scheduler& scheduler, bool fromClick);

private:
    Clock::time_point toggleSuppressedUntil_ = Clock::time_point::min();
    // A path toggled less than 0.05 s ago, with the end of its guard; an
    // expired entry counts as absent, which is what removing it later would do.
    std::map<std::string, Clock::time_point> pendingTogglePaths_;
};

} // namespace tolm::workspace
