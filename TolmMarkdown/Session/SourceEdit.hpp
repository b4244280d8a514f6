#pragma once

#include "Session/UTF16Range.hpp"

#include <optional>
#include <string>

namespace tolm::session {

// One change of the editing text made by the session (a replace, a
// formatting command), handed to the source editor as one undoable step.
struct SourceEdit {
    std::string previous;                   // the editor text before the edit
    std::string updated;                    // the editor text after it
    std::optional<UTF16Range> utf16Range;   // the part of `previous` replaced; none: the whole text
    std::string insertion;                  // what goes into `utf16Range`
    bool undoAsGroup = false;
    std::optional<std::string> actionName;  // none: "Replace All" when grouped, else "Replace"
    std::optional<UTF16Range> selectedUTF16;  // the selection afterwards; none keeps the editor's

    // The undo action's name, the fallback applied.
    std::string effectiveActionName() const
    {
        if (actionName) {
            return *actionName;
        }
        return undoAsGroup ? "Replace All" : "Replace";
    }

    bool operator==(const SourceEdit&) const = default;
};

} // namespace tolm::session
