#pragma once

#include "Services/FocusedSession.hpp"

namespace tolm::session {

class WindowFolders;
class WorkspaceSession;

// A window's session as the application services see it when the window has
// the focus. The window owns it beside its session, in a shared pointer, so
// that the services can hold it weakly.
class FocusedWorkspace final : public services::FocusedSession {
public:
    FocusedWorkspace(WorkspaceSession& session, WindowFolders& folders);

    bool didStart() const override;
    void openFromSystem(const std::vector<std::filesystem::path>& urls) override;
    std::optional<services::AccessibleFolder> accessibleFolderContaining(
        const std::filesystem::path& file) const override;
    void openDocument(const std::filesystem::path& url, std::string_view openSource) override;
    std::string usageWorkspaceMode() const override;

private:
    WorkspaceSession& session_;
    WindowFolders& folders_;
};

} // namespace tolm::session
