/*
 * Fills a palette from the named colours for the dark or light scheme and looks its colours up by
 * role.
 */
#include "SourceEditor/SourcePalette.hpp"

#include "Services/NamedColour.hpp"

namespace tolm::editor {

SourcePalette SourcePalette::make(bool dark, std::string fontFamily, double fontSize, double lineSpacing)
{
    const auto named = [dark](services::NamedColour colour) { return std::string(services::colourValue(colour, dark)); };
    // The values follow the field order of the struct, so a reordered field needs the same change
    // here. A font size of 0 becomes 16.
    return {named(services::NamedColour::readingSurface), named(services::NamedColour::primaryText), named(services::NamedColour::secondaryText),
            named(services::NamedColour::accent),          named(services::NamedColour::border),      std::move(fontFamily),
            fontSize > 0 ? fontSize : 16,        lineSpacing > 0 ? lineSpacing : 1.6};
}

const std::string& SourcePalette::colour(SourceStyle::Colour colour) const
{
    // Returns a reference into this palette, so it must not outlive it.
    switch (colour) {
    case SourceStyle::Colour::secondary:
        return secondary;
    case SourceStyle::Colour::accent:
        return accent;
    case SourceStyle::Colour::primary:
        break;
    }
    return primary;
}

} // namespace tolm::editor
