#pragma once

#include "Platform/BundleInfo.hpp"

#include <string>

namespace tolm::app {

// "Version 1.4.0 (212)": the build's version and build number, with "1.0.0"
// and "1" standing in for an empty one (a development build carries neither).
std::string aboutVersionLine(const platform::BundleInfo& bundle);

} // namespace tolm::app
