/*
 * Fills the list from values fixed at configuration, on the first call; their order must match the
 * fields of BundleInfo.
 */
#include "Platform/BundleInfo.hpp"

#include "BundleInfoValues.hpp"

namespace tolm::platform {

const BundleInfo& BundleInfo::main()
{
    static const BundleInfo info{
        TOLM_BUNDLE_VERSION_VALUE, TOLM_BUNDLE_BUILD_VALUE,     TOLM_UPDATE_FEED_URL_VALUE,
        TOLM_UPDATE_PUBLIC_KEY_VALUE, TOLM_ANALYTICS_TOKEN_VALUE, TOLM_ANALYTICS_HOST_VALUE,
    };
    return info;
}

} // namespace tolm::platform
