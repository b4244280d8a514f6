#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace tolm::session {

// An error shown in place of the document, with the actions its screen offers.
struct UserFacingError {
    std::string title;
    std::string message;
    std::optional<std::filesystem::path> retryURL;  // set only where trying again can help
    bool canLocate = false;
    bool canReauthorize = false;
    bool canGoBack = false;

    bool operator==(const UserFacingError&) const = default;
};

} // namespace tolm::session
