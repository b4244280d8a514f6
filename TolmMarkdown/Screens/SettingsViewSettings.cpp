/*
 * Maps the Settings tabs to their stored tags and reads and writes the two steering keys. Nothing
 * is cached: each call goes to the defaults store, so what other holders of that store write is
 * seen at the next read.
 */
#include "Screens/SettingsViewSettings.hpp"

namespace tolm::screens {

std::string_view settingsTabTag(SettingsTab tab)
{
    switch (tab) {
    case SettingsTab::general: return "general";
    case SettingsTab::appearance: return "appearance";
    case SettingsTab::updates: return "updates";
    // Leaves the switch for the final return, which gives every path a value.
    case SettingsTab::about: break;
    }
    return "about";
}

// Searches through settingsTabTag, so the spellings live in one place; the match is exact, and an
// unknown tag gives nothing.
std::optional<SettingsTab> settingsTabFromTag(std::string_view tag)
{
    for (SettingsTab tab : kAllSettingsTabs) {
        if (settingsTabTag(tab) == tag) {
            return tab;
        }
    }
    return std::nullopt;
}

std::string SettingsViewSettings::selectedTab() const
{
    // The tag is not checked here; settingsTabFromTag tells whether it names a tab.
    return defaults_.text(kSelectedTabKey).value_or(std::string(settingsTabTag(SettingsTab::general)));
}

void SettingsViewSettings::setSelectedTab(std::string_view tag)
{
    defaults_.set(kSelectedTabKey, std::string(tag));
}

bool SettingsViewSettings::openEditorSetup() const
{
    return defaults_.boolean(kOpenEditorSetupKey).value_or(false);
}

void SettingsViewSettings::setOpenEditorSetup(bool request)
{
    defaults_.set(kOpenEditorSetupKey, request);
}

} // namespace tolm::screens
