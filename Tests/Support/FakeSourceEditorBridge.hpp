#pragma once

#include "SourceEditor/SourceEditorBridge.hpp"

#include <optional>
#include <string>
#include <vector>

namespace tolm::test {

// A live editor without a view: a text and a selection, and the calls made.
class FakeSourceEditorBridge final : public editor::SourceEditorBridge {
public:
    std::string currentText;
    editor::UTF16Range currentSelection;
    std::vector<int> revealedLines;
    std::vector<editor::SourceEdit> applied;

    bool refreshTextView() override { return true; }
    std::optional<std::string> text() const override { return currentText; }
    std::optional<editor::UTF16Range> selection() const override { return currentSelection; }
    void focus() override {}
    void revealLine(int line) override { revealedLines.push_back(line); }
    void select(editor::UTF16Range range) override { currentSelection = range; }
    bool isRangeFullyVisible(editor::UTF16Range) override { return true; }
    void scrollRangeToVisible(editor::UTF16Range) override {}
    bool apply(const editor::SourceEdit& edit) override
    {
        applied.push_back(edit);
        return true;
    }
};

} // namespace tolm::test
