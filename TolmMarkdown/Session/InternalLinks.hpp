#pragma once

#include "Platform/MainContext.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tolm::session {

class WorkspaceSession;

// Where the reading page hands back to the session: a click on a link to
// another document, a heading chosen in the outline, and scroll reports.
class InternalLinks {
public:
    explicit InternalLinks(WorkspaceSession& session) : session_(session) {}

    void openInternalLink(std::string_view url);
    void selectHeading(const std::string& id);
    void recordScrollFraction(double fraction);

private:
    // What the disk says of a followed link, asked on a worker.
    struct LinkTarget {
        // Nothing when the link leaves the folder.
        std::optional<std::filesystem::path> resolved;
        bool exists = false;
    };
    struct Followed {
        std::optional<std::string> anchor;
        // The load generation of the document the link was in.
        std::int64_t generation = 0;
    };
    void followLink(const LinkTarget& target, const Followed& followed);
    void revealHeadingInEditor(const std::string& id);

    WorkspaceSession& session_;
    // The newest click only: dropping it takes an older answer back.
    platform::ScheduledTask follow_;
};

} // namespace tolm::session
