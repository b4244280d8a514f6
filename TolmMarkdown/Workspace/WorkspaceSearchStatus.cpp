#include "Workspace/WorkspaceSearchStatus.hpp"

#include "Rendering/TextTrimming.hpp"

#include <algorithm>

namespace tolm::workspace {

namespace {

std::size_t characterCount(std::string_view text)
{
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char byte) { return (static_cast<unsigned char>(byte) & 0xC0) != 0x80; }));
}

} // namespace

WorkspaceSearchStatus WorkspaceSearchStatus::of(const std::string& query, std::size_t hitCount, bool searching)
{
    const std::size_t length = characterCount(rendering::trimmedWhitespace(query));
    if (searching) {
        return {Case::searching, "Searching…"};
    }
    if (length < 2) {
        return {length == 0 ? Case::emptyQuery : Case::keepTyping, "Search within the open folder"};
    }
    if (hitCount > 0) {
        return {Case::results, std::to_string(hitCount) + " results"};
    }
    return {Case::noMatches, "No results"};
}

} // namespace tolm::workspace
