#pragma once

namespace tolm::editor {

// The formatting commands of edit mode, numbered as the menu passes them.
enum class MarkdownShortcut { bold = 0, italic = 1, link = 2, list = 3 };

} // namespace tolm::editor
