/*
 * Passes each call from the application services on to the window's session, its openers or its
 * folders, keeping no state of its own.
 */
#include "Session/FocusedWorkspace.hpp"

#include "Session/DocumentOpener.hpp"
#include "Session/ItemOpener.hpp"
#include "Session/WindowFolders.hpp"
#include "Session/WorkspaceSession.hpp"

namespace tolm::session {

// Only references are kept, so the session and the folders must outlive this object.
FocusedWorkspace::FocusedWorkspace(WorkspaceSession& session, WindowFolders& folders)
    : session_(session), folders_(folders)
{
}

bool FocusedWorkspace::didStart() const
{
    return session_.didStart.get();
}

void FocusedWorkspace::openFromSystem(const std::vector<std::filesystem::path>& urls)
{
    session_.itemOpener().openFromSystem(urls);
}

std::optional<services::AccessibleFolder> FocusedWorkspace::accessibleFolderContaining(
    const std::filesystem::path& file) const
{
    return folders_.accessibleFolderContaining(file);
}

void FocusedWorkspace::openDocument(const std::filesystem::path& url, std::string_view openSource)
{
    // The source label arrives as a view and is copied into a string for the opener.
    session_.documentOpener().openDocument(url, true, std::nullopt, false, std::string(openSource));
}

std::string FocusedWorkspace::usageWorkspaceMode() const
{
    return session_.usageWorkspaceMode();
}

} // namespace tolm::session
