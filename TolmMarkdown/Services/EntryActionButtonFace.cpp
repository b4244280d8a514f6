/*
 * Works out how an entry button looks in a given state and writes those looks as CSS. look() picks
 * the colours, border width and scale from the state flags; entryActionButtonCSS runs it over the
 * state combinations and turns each result into a rule, with css() spelling the colours. The
 * pointer, press and focus states are left to CSS pseudo-classes, so the sheet needs rebuilding
 * only when dark changes.
 */
#include "Services/EntryActionButtonFace.hpp"

#include <charconv>

namespace tolm::services {

std::string EntryActionColour::css() const
{
    // A fixed colour wins over the named one and ignores the opacity. Without either, the accent
    // colour is used.
    switch (fixed) {
    case Fixed::black: return "black";
    case Fixed::white: return "white";
    case Fixed::clear: return "transparent";
    case Fixed::none: break;
    }
    const std::string name = "@" + std::string(colourName(named.value_or(NamedColour::accent)));
    if (opacity == 1.0) {
        return name;
    }
    char buffer[32];
    // to_chars writes the shortest form with a point in every locale, as CSS requires; a decimal
    // comma would read as another argument. It adds no terminating zero, hence the string built
    // from the range.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, opacity);
    return "alpha(" + name + ", " + std::string(buffer, result.ptr) + ")";
}

EntryActionLook EntryActionButtonFace::look() const
{
    EntryActionLook look;
    const bool primary = role == EntryActionRole::primary;

    // The contrasting label suits the strong accent fill only. An unavailable primary button has a
    // fill of 0.2 opacity, so it takes the ordinary text colour.
    if (primary && isAvailable) {
        look.label = dark ? EntryActionColour::black() : EntryActionColour::white();
    } else {
        look.label = EntryActionColour::of(NamedColour::primaryText);
    }

    if (primary) {
        // Unavailability is tested first, so a hovered or pressed unavailable button stays at 0.2
        // rather than going to 0.88.
        const double opacity = !isAvailable ? 0.2 : (isHovered || isPressed) ? 0.88 : 1.0;
        look.fill = EntryActionColour::of(NamedColour::accent, opacity);
    } else {
        // Availability plays no part here: a secondary button has the same fill either way.
        look.fill = (isHovered || isPressed) ? EntryActionColour::of(NamedColour::accent, 0.08)
                                             : EntryActionColour::of(NamedColour::readingSurface);
    }

    // A secondary border follows the pointer only, not the press.
    if (isFocused) {
        // Focus is tested before role and hover, so a focused button shows the full accent border
        // in both roles.
        look.border = EntryActionColour::of(NamedColour::accent);
    } else if (primary) {
        look.border = EntryActionColour::clear();
    } else {
        look.border = isHovered ? EntryActionColour::of(NamedColour::accent, 0.45)
                                : EntryActionColour::of(NamedColour::border);
    }
    look.borderWidth = isFocused ? 2 : 1;
    look.scale = isPressed ? kPressedScale : 1;
    return look;
}

std::string entryActionButtonCSS(bool dark)
{
    // The base rule holds what no state changes. Its lengths and times are written out, not built
    // from the constants of EntryActionButtonFace, so a change to one must be made in both.
    std::string css = "button.entry-action {\n"
                      "  border-radius: 11px;\n"
                      "  border-style: solid;\n"
                      "  padding: 0 16px;\n"
                      "  margin: 0;\n"
                      "  min-height: 0;\n"
                      "  font-size: 14px;\n"
                      "  font-weight: 600;\n"
                      "  box-shadow: none;\n"
                      "  background-image: none;\n"
                      "  outline: none;\n"
                      "  transition: background-color 120ms ease-out, border-color 120ms ease-out,"
                      " transform 100ms ease-out;\n"
                      "}\n";
    // Five two-way choices give 32 rules. Each selector states every condition, either plainly or
    // negated, so a button with exactly one role class matches one rule and the order of the rules
    // does not matter.
    for (const EntryActionRole role : {EntryActionRole::primary, EntryActionRole::secondary}) {
        for (const bool available : {true, false}) {
            for (const bool hovered : {false, true}) {
                for (const bool pressed : {false, true}) {
                    for (const bool focused : {false, true}) {
                        const EntryActionButtonFace face{role, pressed, available, dark, focused, hovered};
                        const EntryActionLook look = face.look();
                        std::string selector = "button.entry-action";
                        selector += role == EntryActionRole::primary ? ".primary" : ".secondary";
                        selector += available ? ":not(.unavailable)" : ".unavailable";
                        selector += hovered ? ":hover" : ":not(:hover)";
                        selector += pressed ? ":active" : ":not(:active)";
                        selector += focused ? ":focus" : ":not(:focus)";
                        char scale[32];
                        // Locale-independent as in css(): a pressed button gives "scale(0.985)",
                        // any other "scale(1)".
                        const auto scaled = std::to_chars(scale, scale + sizeof scale, look.scale);
                        css += selector + " {\n  color: " + look.label.css() + ";\n  background-color: " +
                               look.fill.css() + ";\n  border-color: " + look.border.css() +
                               ";\n  border-width: " + (look.borderWidth == 2 ? "2px" : "1px") +
                               ";\n  transform: scale(" + std::string(scale, scaled.ptr) + ");\n}\n";
                    }
                }
            }
        }
    }
    return css;
}

} // namespace tolm::services
