/*
 * Names the segment kinds in one switch and builds ids and the reverse lookup from it.
 */
#include "Session/BreadcrumbSegment.hpp"

namespace tolm::session {

std::string_view BreadcrumbSegment::rawValue(Kind kind)
{
    switch (kind) {
    case Kind::workspaceFolder: return "workspaceFolder";
    case Kind::directory: return "directory";
    case Kind::file: return "file";
    }
    return "file";
}

std::optional<BreadcrumbSegment::Kind> BreadcrumbSegment::kindFromRawValue(std::string_view raw)
{
    // Searching through rawValue keeps both directions in step; a kind added to the enum must join
    // this list too.
    for (const Kind kind : {Kind::workspaceFolder, Kind::directory, Kind::file}) {
        if (rawValue(kind) == raw) return kind;
    }
    return std::nullopt;
}

std::string BreadcrumbSegment::id() const { return std::string(rawValue(kind)) + ":" + url.string(); }

} // namespace tolm::session
