#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace tolm::services {

class AppearanceMonitor;

// Whether the application is shown light, dark, or as the desktop is set.
enum class AppearancePreference { system, light, dark };

inline constexpr std::array<AppearancePreference, 3> kAllAppearancePreferences = {
    AppearancePreference::system, AppearancePreference::light, AppearancePreference::dark};

std::string_view rawValue(AppearancePreference preference);
// Matches exactly and case-sensitively; any other text gives nothing.
std::optional<AppearancePreference> appearancePreferenceFromRawValue(std::string_view raw);
std::string displayName(AppearancePreference preference);

// Whether the preference shows dark content now: `system` follows the
// desktop's setting as the monitor last heard it.
bool isDark(AppearancePreference preference, const AppearanceMonitor& monitor);

} // namespace tolm::services
