#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace tolm::services {

// The Markdown file a "tolmmarkdown://open?path=..." link from outside the
// program names: scheme and host in any letter case, no path, no "rel" item,
// exactly one "path" item holding an absolute path. The result has its
// symbolic links resolved and is standardized; whether the file exists is
// left to the opening. Anything else gives nothing.
std::optional<std::filesystem::path> parseAppURL(std::string_view url);

} // namespace tolm::services
