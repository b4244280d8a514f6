#pragma once

#include "Platform/BundleInfo.hpp"

#include <string>
#include <string_view>

namespace tolm::usage {

// The running build, as every usage event describes it.
struct UsageEnvironment {
    std::string appVersion;
    std::string appBuild;
    std::string releaseChannel;
    std::string osVersion;      // major.minor
    std::string architecture;   // "x86_64" or "arm64", fixed when built
    std::string appLocale;      // two-letter language code

    bool operator==(const UsageEnvironment&) const = default;

    // This build on this system: the information list, the os-release file
    // and the user's language.
    static UsageEnvironment current();

    // `osRelease` is the text of an os-release file; `localeName` a locale or
    // language name such as "de_CH.UTF-8".
    static UsageEnvironment from(const platform::BundleInfo& bundle, std::string_view osRelease, std::string_view localeName);
};

} // namespace tolm::usage
