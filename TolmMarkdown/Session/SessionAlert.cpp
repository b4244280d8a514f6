/*
 * Gives a failed command's title and message a random identifier to form an alert.
 */
#include "Session/SessionAlert.hpp"

#include "Platform/UUIDText.hpp"

#include <utility>

namespace tolm::session {

SessionAlert SessionAlert::make(std::string title, std::string message)
{
    return {platform::randomUUIDText(), std::move(title), std::move(message)};
}

} // namespace tolm::session
