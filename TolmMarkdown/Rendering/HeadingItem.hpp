#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tolm::rendering {

// One heading of a rendered document, in document order. Its text and
// identifier lie in a buffer that the headings of one render share: a
// document of many headings pays for them in one block, not two allocations
// per heading. Copies share the buffer.
class HeadingItem {
    // First, so that the level and line fill the item's last 8 bytes: 40 in all.
    std::shared_ptr<const std::string> texts_;
    // Offsets fit 32 bits: the parser refuses texts of 2 GB or more.
    std::uint32_t textStart_ = 0;
    std::uint32_t textLength_ = 0;
    std::uint32_t idLength_ = 0;

public:
    HeadingItem() = default;
    // A heading with a buffer of its own.
    HeadingItem(std::string_view id, int headingLevel, std::string_view text, std::optional<int> line);
    // A heading whose text starts at `textStart` in `texts`, its identifier
    // right after the text.
    HeadingItem(std::shared_ptr<const std::string> texts, std::size_t textStart, std::size_t textLength,
                std::size_t idLength, int headingLevel, std::optional<int> line);

    std::string_view id() const { return view(textStart_ + textLength_, idLength_); }
    std::string_view text() const { return view(textStart_, textLength_); }

    int level = 1;
    // Zero-based line of the file's text (front matter counted); absent for
    // headings the renderer adds itself (front-matter title, "Notes").
    std::optional<int> sourceLine;

    bool operator==(const HeadingItem& other) const
    {
        return id() == other.id() && level == other.level && text() == other.text() && sourceLine == other.sourceLine;
    }

private:
    std::string_view view(std::uint32_t start, std::uint32_t length) const
    {
        return texts_ ? std::string_view(*texts_).substr(start, length) : std::string_view();
    }
};

} // namespace tolm::rendering
