#pragma once

#include "Rendering/FileProbe.hpp"
#include "Rendering/MarkdownRenderMode.hpp"
#include "Rendering/RenderedMarkdown.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tolm::rendering {

// Renders a Markdown file's text (front matter included) into the reading
// page's body fragment, its title and its headings. `documentURL` is the
// file's absolute path, `root` the folder local links and images may not leave.
// Links and images are checked on disk, each path once per render.
RenderedMarkdown renderMarkdown(std::string_view source, const std::filesystem::path& documentURL,
                                const std::filesystem::path& root, MarkdownRenderMode mode);
// The same with `probe` answering every file-system question.
RenderedMarkdown renderMarkdown(std::string_view source, const std::filesystem::path& documentURL,
                                const std::filesystem::path& root, MarkdownRenderMode mode, FileProbe& probe);

// The zero-based line of `text` whose heading gets `headingID`, or nothing.
// Touches no disk.
std::optional<int> headingSourceLine(std::string_view text, std::string_view headingID);

// "tolmmarkdown://open?rel=PATH&anchor=ANCHOR" (the anchor only when
// non-empty): the page's link to another document of the open folder, PATH
// relative to the root folder. Values are percent-encoded except for ASCII
// letters, digits, "-", ".", "_", "~" and "/".
std::string inAppLinkURL(std::string_view relativePath, const std::optional<std::string>& anchor);

// The figure shown for an image that is not loaded; `escapedText` is inserted
// as given, "Image unavailable" when empty.
std::string missingImageFigure(std::string_view escapedText);
// The same, appended to `out`.
void appendMissingImageFigure(std::string& out, std::string_view escapedText);

} // namespace tolm::rendering
