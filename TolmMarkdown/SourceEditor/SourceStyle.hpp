#pragma once

#include <compare>

namespace tolm::editor {

// How one stretch of the source text looks, in terms of the palette. The
// default value is the base text and needs no attributes.
struct SourceStyle {
    enum class Face { base, bold, italic, monospace };
    enum class Colour { primary, secondary, accent };
    enum class Background { none, inlineCode, codeBlock };
    enum class Paragraph { none, codeBlock, heading };

    Face face = Face::base;
    // Points added to the base size (headings and the emphasis inside them).
    int sizeStep = 0;
    Colour colour = Colour::primary;
    bool strikethrough = false;
    Background background = Background::none;
    Paragraph paragraph = Paragraph::none;
    // For a heading line: its level, and whether it starts the text or
    // follows a blank line (then it gets no space above).
    int headingLevel = 0;
    bool headingOpensBlock = false;

    auto operator<=>(const SourceStyle&) const = default;
};

// The extra size of a heading level and of emphasis inside it.
int headingSizeStep(int level);

// Points above and below a heading line.
struct HeadingSpacing {
    int above = 0;
    int below = 0;
};
HeadingSpacing headingSpacing(int level, bool opensBlock);

} // namespace tolm::editor
