#pragma once

#include "Rendering/DocumentLoadError.hpp"

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <system_error>

#include <tl/expected.hpp>

namespace tolm::rendering {

// The most bytes a document may hold on disk (a byte-order mark included).
inline constexpr std::int64_t kMaximumDocumentBytes = 2'000'000;

// "md", "markdown" and "mdown": the one definition of a Markdown file.
const std::set<std::string, std::less<>>& markdownExtensions();

// What follows the last "." of a file name, lower-cased the same way on
// every machine (root locale); "" without a ".".
std::string lowercasedExtension(std::string_view fileName);

// Whether the lower-cased extension of the path's last component (what
// follows its last ".") is a Markdown extension. Touches no file.
bool hasMarkdownExtension(const std::filesystem::path& url);
// The same for a path's text.
bool hasMarkdownExtensionText(std::string_view path);

// A Markdown extension and not a folder; a missing file may count.
bool isMarkdownFile(const std::filesystem::path& url);

// The document's text (a leading byte-order mark dropped, nothing else
// changed), or why it cannot be loaded.
tl::expected<std::string, DocumentLoadError> loadMarkdownDocument(const std::filesystem::path& url);

// A missing file is `notFound`, refused access `permissionDenied`, anything
// else `unreadable` with the system's description.
DocumentLoadError loadErrorFromReadError(const std::error_code& error);

} // namespace tolm::rendering
