#pragma once

namespace tolm::session {

class WorkspaceFolders;
class WorkspaceSession;

// Brings back the folders listed when the program last ran, from their
// stored bookmarks.
class WorkspaceRestore {
public:
    WorkspaceRestore(WorkspaceSession& session, WorkspaceFolders& folders) : session_(session), folders_(folders) {}

    // Does nothing while the preference is off or nothing is stored.
    void restoreLastWorkspace();

private:
    WorkspaceSession& session_;
    WorkspaceFolders& folders_;
};

} // namespace tolm::session
