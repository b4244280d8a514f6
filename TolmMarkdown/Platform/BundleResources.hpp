#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tolm::platform {

// The application's resource directory: $TOLM_MARKDOWN_RESOURCES when set,
// else share/tolm-markdown beside the program's bin/ folder (the same shape
// in the build tree and in an installation).
std::filesystem::path bundleResourceDirectory();

// The path of resource `name` with `extension` ("" for none) when something
// exists there (a file or a folder). Names that could leave the directory
// (holding "/" or NUL, empty, "." or "..") find nothing.
std::optional<std::filesystem::path> bundleResourcePath(std::string_view name, std::string_view extension);

// The text of "reader.css", read once per process (thread-safe); "" when it
// is missing or not UTF-8.
const std::string& readerStylesheet();

// The resource's UTF-8 text; "" when missing, unreadable or not UTF-8.
std::string bundleResourceText(std::string_view name, std::string_view extension);

// The bytes of a resource given by its file name ("katex.min.js" is the
// resource "katex.min" with the extension "js"), or nothing.
std::optional<std::string> bundleResourceData(std::string_view fileName);

} // namespace tolm::platform
