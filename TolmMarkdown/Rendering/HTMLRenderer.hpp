#pragma once

#include "Rendering/MarkdownRenderMode.hpp"
#include "Rendering/RenderedMarkdown.hpp"

#include <filesystem>
#include <optional>
#include <string_view>

namespace tolm {

// Renders a Markdown file's text (front matter included) into the reading
// page's body fragment, its title and its headings. `documentURL` is the
// file's absolute path, `root` the folder local links and images may not leave.
RenderedMarkdown renderMarkdown(std::string_view source, const std::filesystem::path& documentURL,
                                const std::filesystem::path& root, MarkdownRenderMode mode);

// The zero-based line of `text` whose heading gets `headingID`, or nothing.
std::optional<int> headingSourceLine(std::string_view text, std::string_view headingID);

} // namespace tolm
