/*
 * Counts words in one pass over the UTF-8 bytes, leaves characters to the grapheme counter, and
 * joins both into one line of text.
 */
#include "Session/DocumentCounts.hpp"

#include "Platform/Graphemes.hpp"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdint>

namespace tolm::session {

namespace {

std::int64_t wordCount(std::string_view text)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    std::int64_t words = 0;
    bool inWord = false;
    for (int32_t offset = 0; offset < length;) {
        UChar32 c = 0;
        U8_NEXT(bytes, offset, length, c);
        // U8_NEXT gives a negative value for ill-formed bytes; they count as part of a word.
        const bool space = c >= 0 && u_isUWhiteSpace(c);
        // A word is counted at its first character: "to do" goes up at t and at d, giving 2, and
        // blank text gives 0.
        if (!space && !inWord) ++words;
        inWord = !space;
    }
    return words;
}

std::string counted(std::int64_t count, const char* singular, const char* plural)
{
    return std::to_string(count) + " " + (count == 1 ? singular : plural);
}

} // namespace

std::string wordAndCharacterCountText(std::string_view text)
{
    return counted(wordCount(text), "word", "words") + " \u00B7 " +
           counted(platform::graphemeCount(text), "character", "characters");
}

} // namespace tolm::session
