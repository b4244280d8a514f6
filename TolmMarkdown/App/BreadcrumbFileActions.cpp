#include "App/BreadcrumbFileActions.hpp"

#include "Session/DocumentOpener.hpp"
#include "Session/FolderServices.hpp"
#include "Session/SidebarState.hpp"
#include "Session/WindowCommands.hpp"
#include "Session/WindowDisplay.hpp"
#include "Session/WorkspaceSession.hpp"

namespace tolm::app {

BreadcrumbFileActions::BreadcrumbFileActions(session::WorkspaceSession& session, session::WindowCommands& commands,
                                             session::WindowDisplay& display)
    : session_(session), commands_(commands), display_(display)
{
}

bool BreadcrumbFileActions::canShowCurrentFile() const
{
    const auto& document = session_.document.get();
    return document && session_.sidebarState().currentTreeContains(document->url.string());
}

void BreadcrumbFileActions::showCurrentFile()
{
    commands_.revealCurrentFileInSidebar();
}

void BreadcrumbFileActions::reveal(const std::filesystem::path& url)
{
    if (session_.folderServices().containsLocation(url)) {
        display_.revealInFileManager(url);
    }
}

void BreadcrumbFileActions::copyFilePath()
{
    if (const auto& document = session_.document.get()) {
        session_.documentOpener().copyFilePath(document->url);
    }
}

} // namespace tolm::app
