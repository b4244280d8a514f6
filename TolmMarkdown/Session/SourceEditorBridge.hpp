#pragma once

#include "Session/SourceEdit.hpp"
#include "Session/UTF16Range.hpp"

#include <functional>
#include <optional>
#include <string>

namespace tolm::session {

// The live source editor, as the session reaches it. The reading surface
// makes it and owns it; the session holds it weakly. Every call does nothing
// when the editor's text view is not on screen.
class SourceEditorBridge {
public:
    virtual ~SourceEditorBridge() = default;

    // Finds the editor's text view again (it may have been rebuilt).
    virtual void refreshTextView() = 0;
    virtual bool hasTextView() const = 0;

    // The editor's text and selection; empty without a text view.
    virtual std::string text() const = 0;
    virtual UTF16Range selectedRange() const = 0;

    // Selects the range (clamped to the text), focuses the editor and scrolls
    // the range into view.
    virtual void select(UTF16Range range) = 0;
    // Gives the keyboard focus to the editor.
    virtual void focus() = 0;
    // Scrolls so the range is visible, and whether it already was.
    virtual void scrollToVisible(UTF16Range range) = 0;
    virtual bool isRangeFullyVisible(UTF16Range range) const = 0;

    // Performs the edit as one undoable change and hands the editor's new
    // text to its submit action; without a live text view it falls back to
    // the session's undo relay.
    virtual void apply(const SourceEdit& edit) = 0;

    // Passes a whole text into the editor's text binding; none until the
    // editor installs it.
    std::function<void(const std::string&)> submit;
};

} // namespace tolm::session
