#pragma once

#include "SourceEditor/UTF16Range.hpp"

#include <optional>
#include <string>

namespace tolm::editor {

// One edit of the source text that the session asks the editor to make.
struct SourceEdit {
    // The text the edit was computed from.
    std::string previous;
    // The whole text after the edit.
    std::string updated;
    // The range of `previous` that `insertion` replaces; none replaces the
    // whole text with `updated`.
    std::optional<UTF16Range> utf16Range;
    std::string insertion;
    // Replace-all style: the edit is one undo group of its own.
    bool undoAsGroup = false;
    // None: "Replace All" when grouped, else "Replace".
    std::optional<std::string> actionName;
    std::optional<UTF16Range> selectedUTF16;

    std::string undoActionName() const;

    bool operator==(const SourceEdit&) const = default;
};

} // namespace tolm::editor
