#include "Rendering/HTMLEscaping.hpp"

#include <array>

namespace tolm::rendering {
namespace {

constexpr std::array<std::string_view, 6> kReplacements = {"", "&amp;", "&lt;", "&gt;", "&quot;", "&#39;"};

// Which replacement each byte takes, 0 for the bytes that stay: one small
// lookup per byte, as almost every byte stays.
constexpr std::array<unsigned char, 256> kReplacementIndex = [] {
    std::array<unsigned char, 256> index{};
    index['&'] = 1;
    index['<'] = 2;
    index['>'] = 3;
    index['"'] = 4;
    index['\''] = 5;
    return index;
}();

} // namespace

// The five characters are ASCII, so they never occur inside a multi-byte UTF-8
// sequence and a byte walk replaces them wherever they stand as scalars.
void appendEscapedHTML(std::string& out, std::string_view text)
{
    std::size_t runStart = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char index = kReplacementIndex[static_cast<unsigned char>(text[i])];
        if (index == 0) {
            continue;
        }
        out.append(text.data() + runStart, i - runStart);
        out.append(kReplacements[index]);
        runStart = i + 1;
    }
    out.append(text.data() + runStart, text.size() - runStart);
}

std::string escapeHTML(std::string_view text)
{
    std::string out;
    appendEscapedHTML(out, text);
    return out;
}

} // namespace tolm::rendering
