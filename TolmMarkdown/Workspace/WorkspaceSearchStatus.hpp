#pragma once

#include <cstddef>
#include <string>

namespace tolm::workspace {

// What the Find in Folder panel shows for the session's query, hits and
// search state: which of its five results cases, and the status line.
struct WorkspaceSearchStatus {
    enum class Case { searching, emptyQuery, keepTyping, results, noMatches };

    Case kind = Case::emptyQuery;
    std::string statusText;

    static WorkspaceSearchStatus of(const std::string& query, std::size_t hitCount, bool searching);
    bool operator==(const WorkspaceSearchStatus&) const = default;
};

} // namespace tolm::workspace
