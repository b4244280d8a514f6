#pragma once

#include "Platform/AvailableUpdate.hpp"

namespace tolm::platform {

struct UpdateState {
    bool userInitiated = false;
};

// The questions the updater asks the program and what it reports to it,
// around the updater's own notices.
class UpdaterDelegate {
public:
    virtual ~UpdaterDelegate() = default;

    virtual bool supportsGentleScheduledUpdateReminders() const = 0;
    // Whether the updater should show an update it found on its own schedule;
    // `immediateFocus` tells whether the program is in front right now.
    virtual bool shouldHandleShowingScheduledUpdate(const AvailableUpdate& update, bool immediateFocus) = 0;
    virtual void willHandleShowingUpdate(bool handleShowingUpdate, const AvailableUpdate& update,
                                         const UpdateState& state) = 0;
    // An update that was left to the program's reminder is now in front of the user.
    virtual void didReceiveUserAttention(const AvailableUpdate& update) = 0;
    virtual void didMakeChoice(UpdateChoice choice, const AvailableUpdate& update) = 0;
    virtual void willFinishUpdateSession() = 0;
    virtual bool mayPerformUpdateCheck() = 0;
};

} // namespace tolm::platform
