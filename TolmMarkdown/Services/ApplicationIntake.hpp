#pragma once

#include "Platform/ScopedConnection.hpp"
#include "Services/AppDelegate.hpp"

#include <giomm/application.h>

namespace tolm::services {

// Hands what GApplication's open signal brings (the files and links of this
// launch, and of every later launch, which GApplication forwards to the
// running instance over D-Bus) to the delegate, as URI texts in their order.
// The application must be created with HANDLES_OPEN.
class ApplicationIntake {
public:
    ApplicationIntake(Gio::Application& application, AppDelegate& delegate);

    ApplicationIntake(const ApplicationIntake&) = delete;
    ApplicationIntake& operator=(const ApplicationIntake&) = delete;

private:
    platform::ScopedConnection connection_;
};

} // namespace tolm::services
