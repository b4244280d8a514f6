#pragma once

#include <optional>
#include <string>

namespace tolm::session {

// How the shown document was opened, kept with the window for usage events.
struct UsageOpenSources {
    std::optional<std::string> nextSource;    // parked by an open held back behind the unsaved-changes prompt
    std::string documentSource = "system_open";
    std::string documentContext = "user";
};

} // namespace tolm::session
