#pragma once

namespace tolm::session {

class WorkspaceSession;

// Writing the draft back to its file, and the answers of the unsaved-changes
// prompt (save, don't save) to the action that waits behind it.
class DocumentSaving {
public:
    explicit DocumentSaving(WorkspaceSession& session) : session_(session) {}

    // True when the document is saved or had nothing to save; false without
    // a document or when the write failed (the "Couldn't save" alert is up
    // and the draft is kept).
    bool save();
    void resolvePendingAction(bool save);
    void discardDraft();
    // The window's close request: true when it may close now; false while
    // the unsaved-changes prompt decides (a close action waits behind it).
    bool requestClose();
    // Reload Document: asks first when the draft has unsaved edits.
    void reloadCommand();

private:
    // Reads the shown document again, keeping the reader at its heading.
    void reload();

    WorkspaceSession& session_;
};

} // namespace tolm::session
