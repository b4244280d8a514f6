#pragma once

#include <array>
#include <string_view>

namespace tolm::services {

// The colours the views share, each with a light and a dark value. GTK style
// sheets know them by name (@Canvas, @Accent, ...), swapped with the appearance.
enum class NamedColour { canvas, readingSurface, sidebarBackground, primaryText, secondaryText, border, accent };

inline constexpr std::array<NamedColour, 7> kAllNamedColours = {
    NamedColour::canvas,        NamedColour::readingSurface, NamedColour::sidebarBackground, NamedColour::primaryText,
    NamedColour::secondaryText, NamedColour::border,         NamedColour::accent};

// "Canvas", "ReadingSurface", "SidebarBackground", "PrimaryText",
// "SecondaryText", "Border", "Accent".
std::string_view colourName(NamedColour colour);
// A CSS colour, "#rrggbb".
std::string_view colourValue(NamedColour colour, bool dark);

} // namespace tolm::services
