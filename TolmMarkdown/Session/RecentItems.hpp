#pragma once

#include "Platform/DefaultsValue.hpp"
#include "Platform/MainContext.hpp"
#include "Platform/Observable.hpp"
#include "Rendering/RecentAccessDecision.hpp"
#include "Rendering/RecentFileAccess.hpp"
#include "Session/RecentRecovery.hpp"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tolm::session {

class WorkspaceSession;

// The recent items as this window sees them: whether each can open, opening
// one (following a moved item and repairing its entry), and the recovery of
// one that cannot. Probing looks at the disk, which may hang (a network
// mount), so it runs on a worker and only the newest probe is applied.
class RecentItems {
public:
    using Path = std::filesystem::path;

    explicit RecentItems(WorkspaceSession& session);
    ~RecentItems();
    RecentItems(const RecentItems&) = delete;
    RecentItems& operator=(const RecentItems&) = delete;

    template <typename T>
    using Property = platform::Observable<T>;

    // Whether each item can open, by path.
    Property<std::map<std::string, rendering::RecentFileAccess>> recentStates;
    // A recent item that could not open: the window shows its recovery alert
    // and answers with answerRecentRecovery.
    Property<std::optional<RecentRecovery>> recentRecovery;

    // Opens the item, or asks the window to offer its recovery
    // (recentRecovery); then refreshes the states.
    void openRecent(const services::RecentItem& item);
    void refreshRecentStates();
    // Locate or choose again: the open panel for the item's kind.
    void recoverRecent(const RecentRecovery& recovery);
    void removeRecent(const services::RecentItem& item);
    // The window's answer to the recovery alert.
    void answerRecentRecovery(RecentRecovery::Answer answer);

private:
    struct Probe {
        rendering::RecentAccessDecision::Facts facts;
        std::optional<Path> resolvedURL;
        rendering::RecentFileAccess access;
        // Made on the worker when the access asks for a new bookmark.
        std::optional<platform::DefaultsData> freshBookmark;
    };

    static Probe probe(const services::RecentItem& item);
    void applyStates(const std::vector<services::RecentItem>& items, const std::vector<Probe>& probes);
    void finishOpening(const services::RecentItem& item, const Probe& probe);

    WorkspaceSession& session_;
    platform::ScheduledTask refresh_;
    platform::ScheduledTask opening_;
    platform::ScheduledTask recovering_;
};

} // namespace tolm::session
