#pragma once

#include "Workspace/FileTreeOptions.hpp"
#include "Workspace/FileTreeResult.hpp"

#include <tl/expected.hpp>

#include <filesystem>
#include <functional>
#include <set>
#include <string>

// Turns a folder on disk into the tree of its Markdown files. Synchronous
// and stateless; several scans may run at once on any threads.
namespace tolm::workspace::FileTreeBuilder {

// Why a scan gave no tree; no partial tree is ever kept.
enum class Failure {
    notFound,    // the root is missing or not a folder
    unreadable,  // the root cannot be listed
    cancelled,   // the cancellation probe answered true
};

// Names skipped, folder or file, when generated directories are ignored.
const std::set<std::string, std::less<>>& ignoredDirectoryNames();

// Scans `root`: regular files with an allowed extension and the folders
// that hold some, never leaving the root's resolved location (links that
// point out are skipped, each real folder is entered once), folders first,
// then names in a file manager's order under every locale.
//
// `isCancelled` is asked before each folder and each entry. A subfolder that
// cannot be listed is logged and left out; the root must be listable.
tl::expected<FileTreeResult, Failure> build(const std::filesystem::path& root, const FileTreeOptions& options,
                                            const std::function<bool()>& isCancelled);

} // namespace tolm::workspace::FileTreeBuilder
