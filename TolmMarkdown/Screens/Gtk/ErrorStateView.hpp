#pragma once

#include "Screens/FailedOpen.hpp"
#include "Screens/FailedOpenRecovery.hpp"

#include <gtkmm/box.h>

namespace tolm::screens {

// Stands in the reading area when an open failed: the error in its own words
// and the recovery actions its flags allow, each forwarded to the session.
class ErrorStateView : public Gtk::Box {
public:
    ErrorStateView(FailedOpen error, FailedOpenRecovery& recovery);

    const FailedOpen& error() const { return error_; }

private:
    FailedOpen error_;
    FailedOpenRecovery& recovery_;
};

} // namespace tolm::screens
