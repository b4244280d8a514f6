#include "SourceEditor/SourcePalette.hpp"

#include "Services/NamedColour.hpp"

namespace tolm::editor {

SourcePalette SourcePalette::make(bool dark, std::string fontFamily, double fontSize, double lineSpacing)
{
    const auto named = [dark](NamedColour colour) { return std::string(colourValue(colour, dark)); };
    return {named(NamedColour::readingSurface), named(NamedColour::primaryText), named(NamedColour::secondaryText),
            named(NamedColour::accent),          named(NamedColour::border),      std::move(fontFamily),
            fontSize > 0 ? fontSize : 16,        lineSpacing > 0 ? lineSpacing : 1.6};
}

const std::string& SourcePalette::colour(SourceStyle::Colour colour) const
{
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
