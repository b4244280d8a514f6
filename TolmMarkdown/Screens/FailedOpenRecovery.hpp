#pragma once

#include "Screens/OpenPanels.hpp"

namespace tolm::screens {

// The session operations the error screen's buttons forward to.
class FailedOpenRecovery : public OpenPanels {
public:
    // Acts on the session's current failure, not the screen's copy: does
    // nothing once the session has left the failed state.
    virtual void retryFailedOpen() = 0;
    // Does nothing without an earlier location.
    virtual void goBack() = 0;
};

} // namespace tolm::screens
