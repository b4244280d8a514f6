#pragma once

#include <string>
#include <string_view>

namespace tolm::bench {

// cmark-gfm's own parse, with the table, strikethrough and tasklist extensions
// attached, followed by its own HTML renderer: the yardstick our renderer is
// measured against.
std::string cmarkRenderHTML(std::string_view markdown);

} // namespace tolm::bench
