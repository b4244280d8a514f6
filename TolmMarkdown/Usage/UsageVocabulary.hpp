#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tolm::usage {

// The workspace source of a folder opened by an open source:
// "drag_drop" -> "drop", "open_dialog" -> "dialog", "recent", "restore" and
// "sample" as they are, anything else "system_open".
std::string usageWorkspaceSource(std::string_view openSource);

// The open source of the first document of a workspace opened from a
// workspace source: none -> "sidebar", "drop" -> "drag_drop", "dialog" ->
// "open_dialog", "recent", "restore", "sample" and "system_open" as they
// are, anything else (such as "add_folder") "sidebar".
std::string usageOpenSource(const std::optional<std::string>& workspaceSource);

// "help" for the help document, "sample" for a path holding
// "/Tolm Markdown/Sample Project/" or "/SampleProject/", else "user". Both
// paths are compared with their symbolic links resolved, standardized.
std::string usageDocumentContext(const std::filesystem::path& document,
                                 const std::optional<std::filesystem::path>& helpDocument);

} // namespace tolm::usage
