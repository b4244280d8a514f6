/*
 * Converts the preference to and from its raw text, names it for display and settles it as dark or
 * light, asking the monitor only for the system choice.
 */
#include "Services/AppearancePreference.hpp"

#include "Services/AppearanceMonitor.hpp"

namespace tolm::services {

std::string_view rawValue(AppearancePreference preference)
{
    switch (preference) {
    case AppearancePreference::system: return "system";
    case AppearancePreference::light: return "light";
    case AppearancePreference::dark: return "dark";
    }
    // Reached only by a value outside the enumeration, such as one cast from a number.
    return "system";
}

std::optional<AppearancePreference> appearancePreferenceFromRawValue(std::string_view raw)
{
    // Searching through rawValue keeps both directions in step, but an enumerator is found only if
    // kAllAppearancePreferences lists it.
    for (AppearancePreference preference : kAllAppearancePreferences) {
        if (rawValue(preference) == raw) {
            return preference;
        }
    }
    return std::nullopt;
}

std::string displayName(AppearancePreference preference)
{
    switch (preference) {
    case AppearancePreference::system: return "System";
    case AppearancePreference::light: return "Light";
    case AppearancePreference::dark: return "Dark";
    }
    return "System";
}

bool isDark(AppearancePreference preference, const AppearanceMonitor& monitor)
{
    switch (preference) {
    case AppearancePreference::light: return false;
    case AppearancePreference::dark: return true;
    case AppearancePreference::system: return monitor.systemPrefersDark();
    }
    return false;
}

} // namespace tolm::services
