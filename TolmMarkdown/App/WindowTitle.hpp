#pragma once

#include "Session/OpenDocument.hpp"

#include <optional>
#include <string>

namespace tolm::app {

// A main window's title, which the window switcher and overview show:
// "README.md — Tolm Markdown", "• README.md — Tolm Markdown" while the
// document has unsaved edits, the program's name alone without a document.
std::string windowTitle(const std::optional<session::OpenDocument>& document);

} // namespace tolm::app
