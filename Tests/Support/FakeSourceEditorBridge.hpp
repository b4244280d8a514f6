#pragma once

#include "SourceEditor/SourceEditorBridge.hpp"

#include <optional>
#include <string>
#include <vector>

namespace tolm::test {

// A live editor without a view: a text and a selection, and the calls made.
// An applied edit becomes its text and goes to `submit`, as the editor's
// text binding does; with `live` false it has no text view and takes nothing.
class FakeSourceEditorBridge final : public editor::SourceEditorBridge {
public:
    std::string currentText;
    editor::UTF16Range currentSelection;
    bool live = true;
    bool rangesVisible = true;
    std::vector<int> revealedLines;
    std::vector<editor::SourceEdit> applied;
    std::vector<editor::UTF16Range> scrolledTo;
    int focusCount = 0;

    bool refreshTextView() override { return live; }
    std::optional<std::string> text() const override { return live ? std::optional(currentText) : std::nullopt; }
    std::optional<editor::UTF16Range> selection() const override
    {
        return live ? std::optional(currentSelection) : std::nullopt;
    }
    void focus() override { ++focusCount; }
    void revealLine(int line) override { revealedLines.push_back(line); }
    void select(editor::UTF16Range range) override { currentSelection = range; }
    bool isRangeFullyVisible(editor::UTF16Range) override { return rangesVisible; }
    void scrollRangeToVisible(editor::UTF16Range range) override { scrolledTo.push_back(range); }
    bool apply(const editor::SourceEdit& edit) override
    {
        if (!live) {
            return false;
        }
        applied.push_back(edit);
        currentText = edit.updated;
        if (submit) {
            submit(edit.updated);
        }
        return true;
    }
};

} // namespace tolm::test
