#pragma once

namespace tolm::session {
class WorkspaceSession;
}

namespace tolm::app {

// The window's outline column is shown while a document is open, its
// outline is on and focus mode is off; without a document it closes
// without touching the session's outline setting.
bool isOutlineInspectorPresented(const session::WorkspaceSession& session);

} // namespace tolm::app
