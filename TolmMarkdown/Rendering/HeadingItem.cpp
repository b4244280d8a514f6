/*
 * Builds headings whose text and identifier are views into one string, either made here or handed
 * in and shared.
 */
#include "Rendering/HeadingItem.hpp"

#include <utility>

namespace tolm::rendering {

// Text comes first and the identifier is appended to it: "Intro" with "intro" gives "Introintro",
// text at 0 and identifier at 5.
HeadingItem::HeadingItem(std::string_view id, int headingLevel, std::string_view text, std::optional<int> line)
    : HeadingItem(std::make_shared<const std::string>(std::string(text).append(id)), 0, text.size(), id.size(), headingLevel,
                  line)
{
}

HeadingItem::HeadingItem(std::shared_ptr<const std::string> texts, std::size_t textStart, std::size_t textLength,
                         std::size_t idLength, int headingLevel, std::optional<int> line)
    : texts_(std::move(texts)),
      textStart_(static_cast<std::uint32_t>(textStart)),
      textLength_(static_cast<std::uint32_t>(textLength)),
      idLength_(static_cast<std::uint32_t>(idLength)),
      level(headingLevel),
      sourceLine(line)
{
}

} // namespace tolm::rendering
