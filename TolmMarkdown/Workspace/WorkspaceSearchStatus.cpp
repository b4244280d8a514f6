#include "Workspace/WorkspaceSearchStatus.hpp"

#include "Platform/Graphemes.hpp"
#include "Rendering/TextTrimming.hpp"

namespace tolm::workspace {

WorkspaceSearchStatus WorkspaceSearchStatus::of(const std::string& query, std::size_t hitCount, bool searching)
{
    // Counted as the search counts it, so the panel never promises a search that does not run.
    const std::int64_t length = platform::graphemePrefix(rendering::trimmedWhitespace(query), 2).count;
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
