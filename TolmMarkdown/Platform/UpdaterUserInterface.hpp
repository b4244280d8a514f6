#pragma once

#include "Platform/AvailableUpdate.hpp"

#include <functional>
#include <string>

namespace tolm::platform {

// What the updater shows the user itself; the application fills it with
// dialogs and its browser launch, tests with a fake.
class UpdaterUserInterface {
public:
    virtual ~UpdaterUserInterface() = default;

    virtual bool applicationIsActive() const = 0;
    // Offers the update; `reply` is called once with the user's choice.
    virtual void showUpdate(const AvailableUpdate& update, std::function<void(UpdateChoice)> reply) = 0;
    virtual void showUpToDate() = 0;
    virtual void showCheckFailed(const std::string& message) = 0;
    // The "install" choice: this program never downloads or runs code, it
    // sends the user to the release page.
    virtual void openReleasePage(const std::string& address) = 0;
};

} // namespace tolm::platform
