#pragma once

#include "Rendering/HeadingItem.hpp"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolm::rendering {

// The identifiers of one document's headings, in document order: each
// heading's slug ("section" when it has none), with "-n" appended to the n-th
// use of a slug (n >= 2). A document of many headings asks this once per
// heading, and on this machine's virtual memory the first touch of a page
// costs as much as tens of thousands of instructions: the slug is built in a
// buffer kept from call to call and looked up in a table of its own, reserved
// at once in memory that stays untouched until used. The identifier is
// written where the caller keeps it, with no allocation of its own.
class UniqueHeadingIDs {
public:
    UniqueHeadingIDs() = default;
    UniqueHeadingIDs(const UniqueHeadingIDs&) = delete;
    UniqueHeadingIDs& operator=(const UniqueHeadingIDs&) = delete;

    // Room for `headings` headings of `textBytes` bytes of text in all
    // without growing (more still fit).
    void reserve(std::size_t headings, std::size_t textBytes);
    // The identifier of the next heading, whose plain text is `text`.
    std::string next(std::string_view text);
    // The same appended to `out`; `text` may lie in `out`.
    void appendNext(std::string& out, std::string_view text);

private:
    // One distinct slug. Offsets fit 32 bits: the parser refuses texts of
    // 2 GB or more, and a slug is at most 1.5 times its text.
    struct Slug {
        std::uint32_t start = 0; // in keys_
        std::uint32_t length = 0;
        std::uint32_t uses = 0;
    };
    // Most headings bring a new slug: the hash's high half kept beside the
    // index tells most of them apart without reading another slug, so a
    // lookup touches one slot of a small table.
    struct Slot {
        std::uint32_t tag = 0;
        std::uint32_t slug = 0; // index in slugs_ plus one; 0 when free
    };
    struct FreeMemory {
        void operator()(Slot* slots) const { std::free(slots); }
    };

    // The uses of `slug` before this one.
    std::uint32_t use(std::string_view slug);
    // Zeroed slots from calloc: pages of the table that no slug lands on are
    // never touched.
    void allocateSlots(std::size_t slotCount);
    void grow();

    // The slug being built; only grows.
    std::string slug_;
    // The text of every slug, one after another.
    std::string keys_;
    std::vector<Slug> slugs_;
    // Open addressing with linear probing, a power of two slots, at most
    // three quarters of them taken.
    std::unique_ptr<Slot[], FreeMemory> slots_;
    std::size_t slotCount_ = 0;
};

// Lower-cased letters, marks and numbers of any script; each run of anything
// else between two of them becomes one "-". May be empty.
std::string headingSlug(std::string_view text);

// The headings the outline shows: without a leading level-1 title heading.
std::vector<HeadingItem> outlineHeadings(const std::vector<HeadingItem>& headings);

// "path#id" for the Copy Link to Heading command, or nothing when no usable
// path or no identifier is given.
std::optional<std::string> headingLink(const std::optional<std::string>& relativePath,
                                       std::string_view fileName, std::string_view headingID);

} // namespace tolm::rendering
