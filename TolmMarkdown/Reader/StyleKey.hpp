#pragma once

#include <string>

namespace tolm::reader {

// The part of a page's appearance that a loaded page can change by script.
struct StyleKey {
    double fontSize = 0;
    double width = 0;
    double lineHeight = 0;
    std::string typeface;
    bool reduceMotion = false;

    bool operator==(const StyleKey&) const = default;
};

} // namespace tolm::reader
