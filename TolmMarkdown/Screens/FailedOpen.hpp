#pragma once

#include <string>

namespace tolm::screens {

// The failure the error screen shows in place of a document: the session's
// error, as far as the screen reads it.
struct FailedOpen {
    std::string title;
    std::string message;
    bool hasRetryURL = false;
    bool canLocate = false;
    bool canReauthorize = false;
    bool canGoBack = false;

    bool operator==(const FailedOpen&) const = default;
};

} // namespace tolm::screens
