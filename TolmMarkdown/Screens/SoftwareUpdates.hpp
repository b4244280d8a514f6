#pragma once

#include "Platform/Observable.hpp"

#include <optional>
#include <string>

namespace tolm::screens {

// What the Updates pane shows and starts.
class SoftwareUpdates {
public:
    virtual ~SoftwareUpdates() = default;

    virtual const Observable<std::string>& status() const = 0;
    // Starts a user-initiated check: nothing when one has started, else the
    // message saying why none could.
    virtual std::optional<std::string> checkForUpdates() = 0;
};

} // namespace tolm::screens
