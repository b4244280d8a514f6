#pragma once

namespace tolm::session {

// The live source editor, owned by the reading surface and held weakly by
// the session.
class SourceEditorBridge {
public:
    virtual ~SourceEditorBridge() = default;
    // Focuses the editor with the caret at the start of the zero-based line.
    virtual void revealLine(int line) = 0;
};

} // namespace tolm::session
