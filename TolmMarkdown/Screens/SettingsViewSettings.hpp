#pragma once

#include "Platform/DefaultsStore.hpp"

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include <sigc++/signal.h>

namespace tolm::screens {

enum class SettingsTab { general, appearance, updates, about };

inline constexpr std::array<SettingsTab, 4> kAllSettingsTabs = {SettingsTab::general, SettingsTab::appearance,
                                                                 SettingsTab::updates, SettingsTab::about};

// "general", "appearance", "updates", "about".
std::string_view settingsTabTag(SettingsTab tab);
std::optional<SettingsTab> settingsTabFromTag(std::string_view tag);

// The Settings window's two steering keys, kept in the standard defaults
// store (also in a UI-test run): the tab shown, and a pending request to
// bring the General pane's Setup section to the top. Other screens write
// them before or while Settings is open.
class SettingsViewSettings {
public:
    static constexpr std::string_view kSelectedTabKey = "tolm.settings.selectedTab";
    static constexpr std::string_view kOpenEditorSetupKey = "tolm.settings.openEditorSetup";

    explicit SettingsViewSettings(platform::DefaultsStore& standard) : defaults_(standard) {}

    // The stored tag as it is; "general" when none is stored.
    std::string selectedTab() const;
    void setSelectedTab(std::string_view tag);
    bool openEditorSetup() const;
    void setOpenEditorSetup(bool request);

    sigc::signal<void()>& signalSelectedTabChanged() { return defaults_.signalChanged(kSelectedTabKey); }
    sigc::signal<void()>& signalOpenEditorSetupChanged() { return defaults_.signalChanged(kOpenEditorSetupKey); }

private:
    platform::DefaultsStore& defaults_;
};

} // namespace tolm::screens
