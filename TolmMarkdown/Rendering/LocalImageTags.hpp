#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tolm::rendering {

// One local image as the renderer writes it into a body:
// <img src="tolmmarkdown-asset://image/PATH" alt="ALT">, exactly that form.
struct LocalImageTag {
    std::string_view escapedSource;  // the path, percent-encoded, then HTML-escaped
    std::string_view escapedAlternativeText;
};

// `body` with each local image tag replaced by what `replacement` returns
// for it. Tags are handed over from the last one to the first; the text
// between them is kept as it is. Matching is GRegex's (PCRE) on raw bytes,
// so a very long alternative text or path neither crashes nor recurses.
std::string rewriteLocalImageTags(std::string_view body,
                                  const std::function<std::string(const LocalImageTag&)>& replacement);

// The five escapes of escapeHTML turned back into their characters in one
// left-to-right pass; what a replacement produced is not looked at again, so
// "&amp;lt;" gives "&lt;".
std::string unescapedHTML(std::string_view text);

} // namespace tolm::rendering
