#pragma once

#include "SourceEditor/SourceEdit.hpp"
#include "SourceEditor/TextSubmitting.hpp"
#include "SourceEditor/UTF16Range.hpp"

#include <functional>
#include <optional>
#include <string>

namespace tolm::editor {

// The session's handle on the live source text view. The editor view owns
// it; the session holds it weakly and reaches the text only through it.
class SourceEditorBridge : public TextSubmitting {
public:
    // Receives the find commands typed in the text view (1 show the find
    // bar, 2 next match, 3 previous match).
    std::function<void(int)> onFindPanel;

    // Forgets a text view that has left its window; true when a live one
    // remains.
    virtual bool refreshTextView() = 0;
    // Of the live text view; nothing without one.
    virtual std::optional<std::string> text() const = 0;
    virtual std::optional<UTF16Range> selection() const = 0;
    virtual void focus() = 0;
    // Caret at the start of the 0-based source line, scrolled into view; a
    // line that does not exist changes nothing.
    virtual void revealLine(int line) = 0;
    // Clamped to the text, focused and scrolled into view.
    virtual void select(UTF16Range range) = 0;
    virtual bool isRangeFullyVisible(UTF16Range range) = 0;
    virtual void scrollRangeToVisible(UTF16Range range) = 0;
    // Makes the edit on the live text view as one undo step, or hands the
    // new text to `submit` with an undo entry. False when neither could take
    // it: the caller must then apply it another way.
    virtual bool apply(const SourceEdit& edit) = 0;
};

} // namespace tolm::editor
