#pragma once

#include "Session/ExportedArticleShell.hpp"

#include <filesystem>
#include <string>
#include <string_view>

namespace tolm::reader {

// The self-contained page of the HTML export: the rendered body with its
// images inlined from `rootFolder`, the stylesheet inline, the shell's look
// on the html element, and a policy that allows only inline styles and data
// images. Seventeen lines joined by line feeds, none after the last. The
// shell's values are checked and escaped although they come from fixed sets:
// an unknown theme is "light", an unknown typeface "serif", and a number that
// is not finite is the preference's default. Reads image files; any thread.
std::string exportedHTMLPage(std::string_view body, const std::filesystem::path& rootFolder,
                             std::string_view stylesheet, const session::ExportedArticleShell& shell);

} // namespace tolm::reader
