/*
 * Fills in each empty part on its own: version "2.0" without a build gives "Version 2.0 (1)".
 */
#include "App/AboutVersionLine.hpp"

namespace tolm::app {

std::string aboutVersionLine(const platform::BundleInfo& bundle)
{
    const std::string& version = bundle.version.empty() ? std::string("1.0.0") : bundle.version;
    const std::string& build = bundle.build.empty() ? std::string("1") : bundle.build;
    return "Version " + version + " (" + build + ")";
}

} // namespace tolm::app
