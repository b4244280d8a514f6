#pragma once

#include <string>

namespace tolm::session {

// The look of an exported article, written onto the page's html element:
// the theme ("light" or "dark"), the reading typeface ("serif", "sans" or
// "mono"), reduced motion and the three reading numbers.
struct ExportedArticleShell {
    std::string theme;
    std::string readingType;
    bool reduceMotion = false;
    double fontSize = 0;
    double width = 0;
    double lineHeight = 0;

    bool operator==(const ExportedArticleShell&) const = default;
};

} // namespace tolm::session
