#pragma once

#include <string>
#include <string_view>

namespace tolm::platform {

// The log subsystem every message carries, beside its category.
inline constexpr std::string_view kLogSubsystem = "app.tolmmarkdown.macos";

// Writes to GLib's structured log with the subsystem as GLIB_DOMAIN and the
// category in the TOLM_CATEGORY field. `error` never aborts: it is written at
// warning level, as GLib's error level is fatal and critical means a bug.
class Logger {
public:
    explicit Logger(std::string category);

    void debug(std::string_view message) const;
    void info(std::string_view message) const;
    void warning(std::string_view message) const;
    void error(std::string_view message) const;

    const std::string& category() const { return category_; }

private:
    void write(int level, std::string_view message) const;

    std::string category_;
};

} // namespace tolm::platform
