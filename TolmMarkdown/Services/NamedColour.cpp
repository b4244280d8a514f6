#include "Services/NamedColour.hpp"

#include <cstddef>

namespace tolm::services {

namespace {

struct NamedColourValues {
    std::string_view name;
    std::string_view light;
    std::string_view dark;
};

// In the order of the enumeration. The accent carries white text in light
// windows and black text in dark ones, so each value keeps that label legible.
constexpr std::array<NamedColourValues, kAllNamedColours.size()> kValues = {{
    {"Canvas", "#f6f5f2", "#1c1c1e"},
    {"ReadingSurface", "#ffffff", "#242426"},
    {"SidebarBackground", "#eeede9", "#19191a"},
    {"PrimaryText", "#1d1d1f", "#e9e7e4"},
    {"SecondaryText", "#6b6a67", "#a19f9b"},
    {"Border", "#dad8d3", "#3a3a3d"},
    {"Accent", "#2259d6", "#7fa8ff"},
}};

const NamedColourValues& values(NamedColour colour) { return kValues[static_cast<std::size_t>(colour)]; }

} // namespace

std::string_view colourName(NamedColour colour) { return values(colour).name; }

std::string_view colourValue(NamedColour colour, bool dark)
{
    return dark ? values(colour).dark : values(colour).light;
}

} // namespace tolm::services
