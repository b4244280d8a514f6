#pragma once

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
    void revealHeadingInEditor(const std::string& id);

    WorkspaceSession& session_;
};

} // namespace tolm::session
