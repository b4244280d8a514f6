#pragma once

#include <string>

namespace tolm::platform {

// The build's read-only information list, fixed when the program is
// configured (see README, Development). Every entry may be empty: development
// and CI builds carry no update feed and no analytics token, so they check no
// updates and send nothing.
struct BundleInfo {
    std::string version;
    std::string build;
    std::string updateFeedURL;
    std::string updatePublicKey;
    std::string analyticsToken;
    std::string analyticsHost;

    bool operator==(const BundleInfo&) const = default;

    // The information list of this program.
    static const BundleInfo& main();
};

} // namespace tolm::platform
