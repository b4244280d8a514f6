#pragma once

#include <string>
#include <string_view>

namespace tolm::rendering {

// Replaces & < > " ' by &amp; &lt; &gt; &quot; &#39; and nothing else.
std::string escapeHTML(std::string_view text);
// Appends the escaped text to `out` (the renderer's hot path).
void appendEscapedHTML(std::string& out, std::string_view text);

} // namespace tolm::rendering
