#pragma once

#include <string>

namespace tolm::session {

// One Find in Folder result: where the match is and the line it is on.
struct WorkspaceHit {
    std::string relativePath;
    std::string name;
    int line = 0;  // 1-based
    std::string excerpt;

    // Lists key on path, line and excerpt: two hits with the same three are
    // the same row.
    std::string id() const { return relativePath + ":" + std::to_string(line) + ":" + excerpt; }

    bool operator==(const WorkspaceHit&) const = default;
};

} // namespace tolm::session
