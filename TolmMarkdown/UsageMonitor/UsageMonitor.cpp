/*
 * Turns one session's state into usage events. A repeating tick tells the reading clock whether
 * the current document is being actively read, and when the clock reports engagement, one event
 * goes out per usage session and path. Query changes take another route: each restarts a pause,
 * and the search is recorded from the session's state once typing stops. Plain flags keep
 * onboarding and conflict events from repeating while the same condition lasts.
 */
#include "UsageMonitor/UsageMonitor.hpp"

#include "Rendering/PathHelpers.hpp"
#include "Services/PreferenceStore.hpp"
#include "Session/FindAndReplace.hpp"
#include "Session/SidebarState.hpp"
#include "Session/SourceEditing.hpp"
#include "Session/WorkspaceSession.hpp"
#include "Usage/UsageAnalytics.hpp"
#include "Usage/UsageText.hpp"

#include <functional>

namespace tolm::usage {

UsageMonitor::UsageMonitor(session::WorkspaceSession& session, Environment environment)
    : session_(session), environment_(std::move(environment))
{
}

void UsageMonitor::start()
{
    if (started_) {
        return;
    }
    started_ = true;
    // Without a signal the machine counts as awake until setMachineAwake() says otherwise.
    if (environment_.machineAwakeChanged != nullptr) {
        awakeChanged_ = environment_.machineAwakeChanged->connect([this](bool awake) { setMachineAwake(awake); });
    }
    scheduleTick();
}

void UsageMonitor::scheduleTick()
{
    timer_ = environment_.scheduler.postAfter(kTickInterval, [this] {
        // The successor is queued before the work, so the chain goes on whichever way tick()
        // returns.
        scheduleTick();
        tick();
    });
}

void UsageMonitor::setSurfaceVisible(bool visible)
{
    surfaceVisible_ = visible;
    tick();
}

void UsageMonitor::setMachineAwake(bool awake)
{
    machineAwake_ = awake;
    tick();
}

void UsageMonitor::tick()
{
    const auto& document = session_.document.get();
    if (!document) {
        // Closing the document drops the time gathered, so opening the same path again starts from
        // zero.
        if (clockPath_) {
            clock_ = {};
            clockPath_.reset();
        }
        return;
    }
    const std::string path = rendering::standardizedPathText(document->url.string());
    // An empty clockPath_ equals no path, so the first document gets a fresh clock just as a
    // switch does.
    if (clockPath_ != path) {
        clock_ = {};
        clockPath_ = path;
    }
    const auto interaction = session_.sourceEditing().interaction.get();
    const bool active = session_.phase.get().kind == session::SessionPhase::Case::ready &&
                        interaction != session::DocumentInteraction::editing &&
                        interaction != session::DocumentInteraction::externalChange && surfaceVisible_ &&
                        machineAwake_ && environment_.applicationIsActive();
    // The clock is updated on inactive ticks too, so it also learns when reading stops.
    if (clock_.update(active, environment_.scheduler.now())) {
        readingEngaged(path);
    }
}

void UsageMonitor::readingEngaged(const std::string& path)
{
    UsageAnalytics& analytics = environment_.analytics;
    if (!analytics.isEnabled() || !analytics.sessionID()) {
        return;
    }
    // The check above makes the dereference valid. The keys are kept by the analytics, not by this
    // monitor, so they outlast a clock reset and reopening a document does not report it twice in
    // one session.
    const std::string key = std::to_string(std::hash<std::string>{}(*analytics.sessionID() + "\n" + path));
    if (!analytics.engagedKeys().insert(key).second) {
        return;
    }
    analytics.track("readingEngaged",
                    {{"document_context", UsageValue::text(session_.usageSources.documentContext)},
                     {"workspace_mode", UsageValue::text(session_.usageWorkspaceMode())},
                     {"open_source", UsageValue::text(session_.usageSources.documentSource)}});
}

void UsageMonitor::resetClock(const std::string& standardizedDocumentPath)
{
    if (clockPath_ == standardizedDocumentPath) {
        return;
    }
    clock_ = {};
    clockPath_ = standardizedDocumentPath;
}

void UsageMonitor::onboardingShown()
{
    if (onboardingNoted_) {
        return;
    }
    onboardingNoted_ = true;
    const bool replay = session_.services().preferences.hasCompletedOnboarding().get();
    environment_.analytics.track("onboardingShown", {{"entry", UsageValue::text(replay ? "replay" : "first_run")}});
}

void UsageMonitor::diskNoticeSet(const std::optional<session::DiskNotice>& notice)
{
    if (notice && notice->kind == session::DiskNotice::Case::conflict) {
        // Repeated conflict notices count once; a cleared notice or one of another kind arms the
        // event again.
        if (!conflictNoted_) {
            conflictNoted_ = true;
            environment_.analytics.featureUsed("conflict", "shown", "unknown");
        }
        return;
    }
    conflictNoted_ = false;
}

void UsageMonitor::sidebarQuerySet(const std::string&)
{
    debounce(sidebarToken_, sidebarPending_, [this] { recordSidebarSearch(); });
}

void UsageMonitor::findQuerySet(const std::string&)
{
    debounce(findToken_, findPending_, [this] { recordDocumentSearch(); });
}

void UsageMonitor::debounce(std::int64_t& token, platform::ScheduledTask& pending, std::function<void()> action)
{
    // Each call outdates the earlier ones: queries at 0 and 0.1 s take tokens 1 and 2, so a
    // callback still holding 1 does nothing and the one holding 2 acts at 0.5 s. `token` is
    // captured by reference, so it must be a member, not a local.
    const std::int64_t remembered = ++token;
    pending = environment_.scheduler.postAfter(kSearchPause, [this, &token, remembered, action = std::move(action)] {
        if (token == remembered) {
            action();
        }
    });
}

void UsageMonitor::recordSidebarSearch()
{
    const std::string& query = session_.sidebarState().sidebarQuery.get();
    if (trimmedUsageText(query).empty()) {
        return;
    }
    environment_.analytics.searchUsed("sidebar", "find", query, environment_.sidebarResultCount(query));
}

void UsageMonitor::recordDocumentSearch()
{
    // The state is read when the pause ends, so a query typed just before editing stops is not
    // recorded.
    const auto interaction = session_.sourceEditing().interaction.get();
    if (interaction != session::DocumentInteraction::editing &&
        interaction != session::DocumentInteraction::externalChange) {
        return;
    }
    const std::string& query = session_.findAndReplace().findQuery.get();
    if (trimmedUsageText(query).empty()) {
        return;
    }
    environment_.analytics.searchUsed("document", "find", query, environment_.sourceFindMatchCount());
}

} // namespace tolm::usage
