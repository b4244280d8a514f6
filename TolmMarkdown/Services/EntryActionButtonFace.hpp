#pragma once

#include "Services/NamedColour.hpp"

#include <optional>
#include <string>

namespace tolm::services {

// The large primary and secondary actions of the entry screens.
enum class EntryActionRole { primary, secondary };

// A colour of a button face: a named colour at an opacity, or black, white or
// nothing at all.
struct EntryActionColour {
    enum class Fixed { none, black, white, clear };

    std::optional<NamedColour> named;
    double opacity = 1.0;
    Fixed fixed = Fixed::none;

    bool operator==(const EntryActionColour&) const = default;

    static EntryActionColour of(NamedColour colour, double opacity = 1.0) { return {colour, opacity, Fixed::none}; }
    static EntryActionColour black() { return {std::nullopt, 1.0, Fixed::black}; }
    static EntryActionColour white() { return {std::nullopt, 1.0, Fixed::white}; }
    static EntryActionColour clear() { return {std::nullopt, 1.0, Fixed::clear}; }

    // "@Accent", "alpha(@Accent, 0.88)", "black", "white" or "transparent".
    std::string css() const;
};

struct EntryActionLook {
    EntryActionColour label;
    EntryActionColour fill;
    EntryActionColour border;
    double borderWidth = 1;
    double scale = 1;

    bool operator==(const EntryActionLook&) const = default;
};

// The look of one entry action button in one state. Availability changes the
// look only: an unavailable button still responds.
struct EntryActionButtonFace {
    static constexpr double kRadius = 11;
    static constexpr double kFontSize = 14;
    static constexpr int kFontWeight = 600;
    static constexpr double kHorizontalPadding = 16;
    static constexpr double kPressedScale = 0.985;
    static constexpr int kHoverMilliseconds = 120;
    static constexpr int kPressMilliseconds = 100;

    EntryActionRole role = EntryActionRole::primary;
    bool isPressed = false;
    bool isAvailable = true;
    bool dark = false;
    bool isFocused = false;
    bool isHovered = false;

    EntryActionLook look() const;
};

// The style sheet of every entry action button for one appearance: one rule
// for each combination of role, availability, hover, press and focus.
std::string entryActionButtonCSS(bool dark);

} // namespace tolm::services
