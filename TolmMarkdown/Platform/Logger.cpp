#include "Platform/Logger.hpp"

#include <glib.h>

#include <string>
#include <utility>

namespace tolm::platform {

Logger::Logger(std::string category) : category_(std::move(category)) {}

void Logger::debug(std::string_view message) const { write(G_LOG_LEVEL_DEBUG, message); }
void Logger::info(std::string_view message) const { write(G_LOG_LEVEL_INFO, message); }
void Logger::warning(std::string_view message) const { write(G_LOG_LEVEL_WARNING, message); }
// Everything logged as an error is a condition the program handles (a skipped
// folder, settings set aside); GLib keeps critical for programmer errors, and
// G_DEBUG=fatal-criticals stops the program on them. The journal ranks both
// levels alike.
void Logger::error(std::string_view message) const { write(G_LOG_LEVEL_WARNING, message); }

void Logger::write(int level, std::string_view message) const
{
    const std::string domain(kLogSubsystem);
    const GLogField fields[] = {
        {"GLIB_DOMAIN", domain.c_str(), -1},
        {"TOLM_CATEGORY", category_.c_str(), -1},
        {"MESSAGE", message.data(), static_cast<gssize>(message.size())},
    };
    g_log_structured_array(static_cast<GLogLevelFlags>(level), fields, G_N_ELEMENTS(fields));
}

} // namespace tolm::platform
