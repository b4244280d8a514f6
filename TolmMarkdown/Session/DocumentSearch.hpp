#pragma once

#include "Session/WorkspaceHit.hpp"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolm::session {

// One document of a folder search, as read.
struct SearchDocument {
    std::string relativePath;
    std::string name;
    std::string text;
};

// Gives the next document to search, or nothing when there are no more or the
// search was cancelled. Called once per document, so only one text is held at
// a time.
using NextSearchDocument = std::function<std::optional<SearchDocument>()>;

// At most 5 hits per document and `limit` in all, in document order. A query
// shorter than 2 characters once trimmed reads no document. Reading stops as
// soon as the limit is reached.
std::vector<WorkspaceHit> searchDocuments(const NextSearchDocument& next, std::string_view query, int limit);

} // namespace tolm::session
