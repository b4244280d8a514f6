/*
 * Copies a text for use as a menu label, turning "my_notes.md" into "my__notes.md".
 */
#include "App/MenuLabel.hpp"

namespace tolm::app {

std::string menuLabel(std::string_view text)
{
    std::string label;
    label.reserve(text.size());
    for (const char c : text) {
        label += c;
        if (c == '_') {
            label += '_';
        }
    }
    return label;
}

} // namespace tolm::app
