/*
 * Pulls documents one at a time and gathers matching line excerpts until the documents or the
 * limit run out.
 */
#include "Session/DocumentSearch.hpp"

#include "Rendering/TextTrimming.hpp"
#include "Platform/Graphemes.hpp"
#include "Session/TextExcerpt.hpp"

namespace tolm::session {

namespace {
constexpr int kExcerptsPerDocument = 5;
constexpr int kShortestQuery = 2;
} // namespace

std::vector<WorkspaceHit> searchDocuments(const NextSearchDocument& next, std::string_view query, int limit)
{
    std::vector<WorkspaceHit> hits;
    const std::string_view trimmed = rendering::trimmedWhitespace(query);
    // Length is counted in graphemes, so one accented letter of several bytes is still too short.
    // A limit below 1 returns here, before the cast to an unsigned size.
    if (limit < 1 || platform::graphemePrefix(trimmed, kShortestQuery).count < kShortestQuery) return hits;
    while (std::optional<SearchDocument> document = next()) {
        for (TextExcerpt& excerpt : matchingLineExcerpts(trimmed, document->text, kExcerptsPerDocument)) {
            hits.push_back({document->relativePath, document->name, excerpt.line, std::move(excerpt.excerpt)});
            if (hits.size() == static_cast<std::size_t>(limit)) return hits;
        }
    }
    return hits;
}

} // namespace tolm::session
