#pragma once

#include <filesystem>

namespace tolm::platform {

// Holds access to one location for as long as it lives. Nothing needs
// starting on Linux, so `started` records whether the location can be reached
// now: an item this process may read (and search, for a folder), or, once the
// item is gone, a folder of it that may be searched.
class SecurityScope final {
public:
    explicit SecurityScope(std::filesystem::path url);
    SecurityScope(const SecurityScope&) = delete;
    SecurityScope& operator=(const SecurityScope&) = delete;

    const std::filesystem::path& url() const { return url_; }
    bool started() const { return started_; }

private:
    std::filesystem::path url_;
    bool started_;
};

// Whether this process (by its effective user) may read the item at `path`,
// and search it when it is a folder. Links are followed.
bool canReadItem(const std::filesystem::path& path);

} // namespace tolm::platform
