#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tolm::session {

// The kind of one item handed to a window.
enum class OpenKind { folder, markdown, unsupported };

// A directory (links followed) is a folder whatever its name; otherwise a
// Markdown extension makes a document, which need not exist yet.
OpenKind classifyOpenItem(const std::filesystem::path& url);

// The content types the open-file panel admits: the system's types for the
// three Markdown extensions, then "text/markdown" when the system knows it.
// Duplicates are kept.
std::vector<std::string> markdownContentTypes();

} // namespace tolm::session
