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

// The "rel" and "anchor" of a page link "tolmmarkdown://open?rel=…&anchor=…".
// Scheme and host must match exactly; the first item of each name wins, and
// an item without "=" has no value (it is not an empty one). Nothing for
// another URL, a malformed escape or a missing "rel" value.
struct InAppLink {
    std::string rel;
    std::optional<std::string> anchor;

    static std::optional<InAppLink> parse(std::string_view url);
    bool operator==(const InAppLink&) const = default;
};

} // namespace tolm::session
