#pragma once

#include "Rendering/HeadingItem.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <memory_resource>
#include <unordered_map>
#include <vector>

namespace tolm::rendering {

// Uses of each base slug within one render. The slugs are kept in one arena:
// a document of many headings would otherwise cost two allocations each.
class HeadingSlugCounts {
public:
    HeadingSlugCounts() = default;
    HeadingSlugCounts(const HeadingSlugCounts&) = delete;
    HeadingSlugCounts& operator=(const HeadingSlugCounts&) = delete;

    // Room for this many distinct slugs without growing.
    void reserve(std::size_t slugs) { counts_.reserve(slugs); }
    // The uses of `slug` before this one.
    int use(std::string_view slug);

private:
    std::pmr::monotonic_buffer_resource arena_;
    std::pmr::unordered_map<std::string_view, int> counts_{&arena_};
};

// Lower-cased letters, marks and numbers of any script; each run of anything
// else between two of them becomes one "-". May be empty.
std::string headingSlug(std::string_view text);

// The n-th use of a slug (n >= 2) gets "-n" appended; updates `counts`.
std::string uniqueHeadingID(std::string slug, HeadingSlugCounts& counts);

// The headings the outline shows: without a leading level-1 title heading.
std::vector<HeadingItem> outlineHeadings(const std::vector<HeadingItem>& headings);

// "path#id" for the Copy Link to Heading command, or nothing when no usable
// path or no identifier is given.
std::optional<std::string> headingLink(const std::optional<std::string>& relativePath,
                                       std::string_view fileName, std::string_view headingID);

} // namespace tolm::rendering
