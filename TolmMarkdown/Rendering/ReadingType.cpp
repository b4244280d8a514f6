/*
 * Keeps the fixed strings for each reading typeface and turns a raw string back into its typeface
 * by comparing it with what rawValue gives.
 */
#include "Rendering/ReadingType.hpp"

namespace tolm::rendering {

std::string_view rawValue(ReadingType type)
{
    switch (type) {
    case ReadingType::serif: return "serif";
    case ReadingType::sans: return "sans";
    case ReadingType::mono: return "mono";
    }
    // Reached only by a value outside the named enumerators, which then counts as serif.
    return "serif";
}

std::optional<ReadingType> readingTypeFromRawValue(std::string_view raw)
{
    // Searching through rawValue keeps both directions in step; the match is exact, so "serif" is
    // found and "Serif" is not.
    for (ReadingType type : kAllReadingTypes) {
        if (rawValue(type) == raw) {
            return type;
        }
    }
    return std::nullopt;
}

std::string displayName(ReadingType type)
{
    switch (type) {
    case ReadingType::serif: return "Serif";
    case ReadingType::sans: return "Sans";
    case ReadingType::mono: return "Mono";
    }
    return "Serif";
}

std::string_view fontFamily(ReadingType type)
{
    // fontconfig's generic families; "Mono" would name no font.
    return type == ReadingType::mono ? "Monospace" : type == ReadingType::sans ? "Sans" : "Serif";
}

} // namespace tolm::rendering
