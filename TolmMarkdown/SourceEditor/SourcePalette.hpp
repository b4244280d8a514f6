#pragma once

#include "SourceEditor/SourceStyle.hpp"

#include <string>

namespace tolm::editor {

// The editor's colours and base font for one colour scheme, from the shared
// named colours.
struct SourcePalette {
    std::string background;
    std::string primary;
    std::string secondary;
    std::string accent;
    std::string border;
    std::string fontFamily;
    double fontSize = 16;
    // Line-height multiple; 0 or below means 1.6.
    double lineSpacing = 1.6;

    static SourcePalette make(bool dark, std::string fontFamily, double fontSize, double lineSpacing);

    // "#rrggbb" of a colour role.
    const std::string& colour(SourceStyle::Colour colour) const;

    bool operator==(const SourcePalette&) const = default;
};

} // namespace tolm::editor
