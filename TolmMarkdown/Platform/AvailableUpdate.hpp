#pragma once

#include <string>

namespace tolm::platform {

// One release the update feed offers.
struct AvailableUpdate {
    std::string build;           // compared with the running build
    std::string displayVersion;  // shown to the user, for example "2.4"
    std::string releasePage;     // an https address

    bool operator==(const AvailableUpdate&) const = default;
};

// How the user left the updater's own notice about an update.
enum class UpdateChoice { skip, install, dismiss };

} // namespace tolm::platform
