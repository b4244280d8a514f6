#include "Platform/Date.hpp"

#include <glib.h>

namespace tolm::platform {

namespace {
// 2001-01-01 00:00:00 UTC in seconds since the Unix epoch.
constexpr double kReferenceDateUnixSeconds = 978307200.0;
} // namespace

Date Date::now()
{
    return Date{static_cast<double>(g_get_real_time()) / G_USEC_PER_SEC - kReferenceDateUnixSeconds};
}

} // namespace tolm::platform
