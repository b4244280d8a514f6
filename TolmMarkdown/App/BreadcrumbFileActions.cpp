/*
 * Connects the path bar's file menu to the session: questions go to the document, sidebar and
 * folders, and actions to the opener, commands and display. Only references are kept, so those
 * objects must outlive this one. The document is looked up on each call, so an action applies to
 * the one shown at that moment.
 */
#include "App/BreadcrumbFileActions.hpp"

#include "Session/DocumentOpener.hpp"
#include "Session/FolderServices.hpp"
#include "Session/SidebarState.hpp"
#include "Session/WindowCommands.hpp"
#include "Session/WindowDisplay.hpp"

namespace tolm::app {

BreadcrumbFileActions::BreadcrumbFileActions(const session::ShownDocument& document,
                                             const session::SidebarState& sidebar,
                                             const session::FolderServices& folders, session::DocumentOpener& opener,
                                             session::WindowCommands& commands, session::WindowDisplay& display)
    : document_(document), sidebar_(sidebar), folders_(folders), opener_(opener), commands_(commands),
      display_(display)
{
}

bool BreadcrumbFileActions::canShowCurrentFile() const
{
    const auto& document = document_.get();
    // The null test comes first, since without a document there is no url to look up.
    return document && sidebar_.currentTreeContains(document->url.string());
}

void BreadcrumbFileActions::showCurrentFile()
{
    commands_.revealCurrentFileInSidebar();
}

void BreadcrumbFileActions::reveal(const std::filesystem::path& url)
{
    if (folders_.containsLocation(url)) {
        display_.revealInFileManager(url);
    }
}

void BreadcrumbFileActions::copyFilePath()
{
    if (const auto& document = document_.get()) {
        opener_.copyFilePath(document->url);
    }
}

} // namespace tolm::app
