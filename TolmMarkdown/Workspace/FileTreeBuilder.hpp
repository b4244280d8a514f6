#pragma once

#include "Workspace/FileTreeOptions.hpp"
#include "Workspace/FileTreeResult.hpp"

#include <exception>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

// Turns a folder on disk into the tree of its Markdown files. Synchronous
// and stateless; several scans may run at once on any threads.
namespace tolm::workspace::FileTreeBuilder {

// Thrown when the cancellation probe answers true; no partial tree is kept.
struct Cancelled : std::exception {
    const char* what() const noexcept override { return "The folder scan was cancelled."; }
};

// Names skipped, folder or file, when generated directories are ignored.
const std::set<std::string, std::less<>>& ignoredDirectoryNames();

// Scans `root`: regular files with an allowed extension and the folders
// that hold some, never leaving the root's resolved location (links that
// point out are skipped, each real folder is entered once), folders first,
// then names in a file manager's order under every locale.
//
// Throws DocumentLoadError::notFound() when the root is missing or not a
// folder, std::filesystem::filesystem_error when the root cannot be listed,
// and Cancelled once `isCancelled` answers true (asked before each folder
// and each entry). A subfolder that cannot be listed is logged and left out.
FileTreeResult build(const std::filesystem::path& root, const FileTreeOptions& options,
                     const std::function<bool()>& isCancelled);

} // namespace tolm::workspace::FileTreeBuilder
