#pragma once

#include <string>

namespace tolm::session {

// An alert for a failed command. Every alert gets a new identifier, so the
// same failure twice is shown twice.
struct SessionAlert {
    std::string id;
    std::string title;
    std::string message;

    static SessionAlert make(std::string title, std::string message);

    bool operator==(const SessionAlert&) const = default;
};

} // namespace tolm::session
