#pragma once

#include "Reader/StyleKey.hpp"

#include <cstdint>
#include <string>

namespace tolm::reader {

// What the reading view must show: a new generation or theme loads a new
// page; the rest is applied to the loaded page; images come from `rootPath`.
struct WebSnapshot {
    std::int64_t generation = 0;
    std::string theme;
    double fontSize = 0;
    double width = 0;
    double lineHeight = 0;
    std::string typeface;
    bool reduceMotion = false;
    std::string rootPath;

    StyleKey style() const { return {fontSize, width, lineHeight, typeface, reduceMotion}; }

    bool operator==(const WebSnapshot&) const = default;
};

} // namespace tolm::reader
