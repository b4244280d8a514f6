#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace tolm::rendering {

// The reading typeface the user picks for the reading page.
enum class ReadingType { serif, sans, mono };

inline constexpr std::array<ReadingType, 3> kAllReadingTypes = {
    ReadingType::serif, ReadingType::sans, ReadingType::mono};

std::string_view rawValue(ReadingType type);
// Unknown raw values give nothing.
std::optional<ReadingType> readingTypeFromRawValue(std::string_view raw);
std::string displayName(ReadingType type);
// The fontconfig family that draws the type in native views (the editor, the diff).
std::string_view fontFamily(ReadingType type);

} // namespace tolm::rendering
