#pragma once

#include "Session/DocumentInteraction.hpp"

#include <string>

namespace tolm::session {
class FindAndReplace;
}

namespace tolm::reader {

// What the find bar shows and allows for the find state and what the user is doing.
struct FindBarState {
    // Editing or looking at an external change: the source text is searched
    // and replacing is offered.
    bool sourceMode = false;
    // "3 of 12", "No matches", the caption of the last Replace All, or empty
    // (no query, or the page has not answered for the current one).
    std::string status;
    bool canStep = false;
    bool canReplace = false;

    static FindBarState of(const session::FindAndReplace& find, session::DocumentInteraction interaction);

    // What assistive technologies read for the status.
    std::string statusAccessibleLabel() const { return status.empty() ? "Find status" : status; }

    bool operator==(const FindBarState&) const = default;
};

} // namespace tolm::reader
