#include "Rendering/HTMLEscaping.hpp"

namespace tolm::rendering {

// The five characters are ASCII, so they never occur inside a multi-byte UTF-8
// sequence and a byte walk replaces them wherever they stand as scalars.
void appendEscapedHTML(std::string& out, std::string_view text)
{
    out.reserve(out.size() + text.size());
    std::size_t runStart = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::string_view replacement;
        switch (text[i]) {
        case '&': replacement = "&amp;"; break;
        case '<': replacement = "&lt;"; break;
        case '>': replacement = "&gt;"; break;
        case '"': replacement = "&quot;"; break;
        case '\'': replacement = "&#39;"; break;
        default: continue;
        }
        out.append(text.substr(runStart, i - runStart));
        out.append(replacement);
        runStart = i + 1;
    }
    out.append(text.substr(runStart));
}

std::string escapeHTML(std::string_view text)
{
    std::string out;
    appendEscapedHTML(out, text);
    return out;
}

} // namespace tolm::rendering
