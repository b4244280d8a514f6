#include "Session/WindowCommands.hpp"

#include "Rendering/PathHelpers.hpp"
#include "Services/RecentStore.hpp"
#include "Session/DocumentOpener.hpp"
#include "Session/DocumentSaving.hpp"
#include "Session/FolderListing.hpp"
#include "Session/FolderServices.hpp"
#include "Session/ItemOpener.hpp"
#include "Session/OpenKind.hpp"
#include "Session/ReadingPosition.hpp"
#include "Session/SidebarState.hpp"
#include "Session/UsageRecorder.hpp"
#include "Session/WindowFolders.hpp"
#include "Session/WorkspaceSession.hpp"

namespace tolm::session {

WindowCommands::WindowCommands(WorkspaceSession& session, WindowFolders& folders, WindowDisplay& display,
                               HelpLookup helpDocument)
    : session_(session), folders_(folders), display_(display), helpDocument_(std::move(helpDocument))
{
    session_.folderPanels = this;
}

WindowCommands::~WindowCommands()
{
    if (session_.folderPanels == this) session_.folderPanels = nullptr;
}

void WindowCommands::present(OpenPanelRequest request, std::function<void(const Path&)> completion)
{
    display_.presentOpenPanel(request, lifetime_.guard([this, completion = std::move(completion)](const Path& chosen) {
        pendingCompletion_ = session_.services().scheduler.post([completion, chosen] { completion(chosen); });
    }));
}

void WindowCommands::forgetReplacedRecent(const std::optional<std::string>& recentPath, const Path& chosen)
{
    if (recentPath && rendering::standardizedPathText(chosen.string()) != *recentPath) {
        session_.services().recents.remove(*recentPath);
    }
}

void WindowCommands::presentOpenFilePanel(std::optional<std::string> message, std::optional<Path> startFolder,
                                          std::optional<std::string> recentPathToReplace)
{
    OpenPanelRequest request;
    request.purpose = OpenPanelRequest::Purpose::openFile;
    request.title = "Open Markdown File";
    request.choosesFiles = true;
    request.fileTypes = markdownContentTypes();
    request.message = std::move(message);
    request.startFolder = std::move(startFolder);
    present(std::move(request), [this, recentPathToReplace](const Path& chosen) {
        forgetReplacedRecent(recentPathToReplace, chosen);
        session_.itemOpener().open({chosen}, "open_dialog");
    });
}

// The listed folder whose identity is the sidebar's selected folder, then the
// root holding the open document, then `fallback` of the listed folders.
std::optional<WindowCommands::Path> WindowCommands::folderPanelStart(bool firstFolder) const
{
    if (const auto& selected = session_.sidebarState().selectedFolderPath.get()) {
        if (auto folder = folders_.listedFolderWithID(*selected)) {
            return folder;
        }
    }
    if (const auto& document = session_.document.get()) {
        if (auto root = session_.folderServices().listedFolderContaining(document->url)) {
            return root;
        }
    }
    const auto listed = folders_.listedFolderURLs();
    if (listed.empty()) {
        return std::nullopt;
    }
    return firstFolder ? listed.front() : listed.back();
}

void WindowCommands::presentOpenFolderPanel(std::optional<std::string> message, std::optional<Path> startFolder,
                                            std::optional<std::string> recentPathToReplace)
{
    OpenPanelRequest request;
    request.purpose = OpenPanelRequest::Purpose::openFolder;
    request.title = "Open Folder";
    request.choosesFiles = false;
    request.message = std::move(message);
    request.startFolder = startFolder ? std::move(startFolder) : folderPanelStart(true);
    present(std::move(request), [this, recentPathToReplace](const Path& chosen) {
        forgetReplacedRecent(recentPathToReplace, chosen);
        session_.folderServices().openFolder(chosen, "dialog");
    });
}

void WindowCommands::presentAddFolderPanel()
{
    OpenPanelRequest request;
    request.purpose = OpenPanelRequest::Purpose::addFolder;
    request.title = "Add Folder";
    request.choosesFiles = false;
    request.startFolder = folderPanelStart(false);
    present(std::move(request), [this](const Path& chosen) { folders_.addFolder(chosen); });
}

std::optional<workspace::FileNode> WindowCommands::currentFileTree() const
{
    const auto& document = session_.document.get();
    if (!document) {
        return std::nullopt;
    }
    if (const auto root = session_.folderServices().listedFolderContaining(document->url)) {
        return folders_.treeOfListedFolder(*root);
    }
    return session_.folderListing().isSingleFile.get() ? session_.folderListing().singleFileTree.get() : std::nullopt;
}

bool WindowCommands::canToggleSidebar() const
{
    return (!folders_.listedFolderURLs().empty() || session_.folderListing().isSingleFile.get()) &&
           !session_.focusMode.get();
}

void WindowCommands::toggleSidebar()
{
    if (!canToggleSidebar()) {
        return;
    }
    session_.sidebarState().showSidebar.set(!session_.sidebarState().showSidebar.get());
    session_.services().usage.featureUsed("sidebar", session_.sidebarState().showSidebar.get() ? "shown" : "hidden",
                                          "unknown");
}

void WindowCommands::toggleFocusMode()
{
    session_.focusMode.set(!session_.focusMode.get());
    session_.services().usage.featureUsed("focus", session_.focusMode.get() ? "entered" : "exited", "unknown");
}

void WindowCommands::showSidebarFilter()
{
    session_.sidebarState().showSidebar.set(true);
    session_.sidebarState().focusSidebarFilter.set(true);
}

void WindowCommands::revealCurrentFileInSidebar()
{
    const auto& document = session_.document.get();
    if (!document || !folders_.currentTreeContains(document->url)) {
        return;
    }
    const Path url = document->url;
    session_.focusMode.set(false);
    session_.sidebarState().showSidebar.set(true);
    session_.sidebarState().sidebarQuery.set("");
    session_.folderServices().expandAncestors(url);
    session_.sidebarState().selectedFolderPath.set(std::nullopt);
    session_.sidebarState().selectedFilePath.set(url.string());
    WorkspaceSession::bump(session_.sidebarState().sidebarRevealToken);
    session_.services().usage.featureUsed("sidebar", "current_file_revealed", "unknown");
}

void WindowCommands::revealDocumentInFinder()
{
    const auto& document = session_.document.get();
    if (document && session_.folderServices().containsLocation(document->url)) {
        display_.revealInFileManager(document->url);
    }
}

void WindowCommands::reloadCommand()
{
    const auto& document = session_.document.get();
    if (!document) {
        return;
    }
    if (document->isDirty) {
        session_.documentSaving().pendingAction.set(PendingAction::reload());
        return;
    }
    session_.services().usage.featureUsed("reload", "manual_requested", "menu");
    session_.documentOpener().openDocument(document->url, false, session_.readingPosition().activeHeadingID.get(), true,
                                           std::nullopt);
}

void WindowCommands::openHelp()
{
    const auto help = helpDocument_();
    if (!help) {
        session_.alert.set(
            SessionAlert::make("Help is unavailable", "The help document is missing from the application bundle."));
        return;
    }
    session_.documentOpener().openDocument(*help, true, std::nullopt, false, "help");
}

void WindowCommands::retryFailedOpen()
{
    const auto& phase = session_.phase.get();
    if (!phase.isFailed() || !phase.error || !phase.error->retryURL) {
        return;
    }
    session_.documentOpener().openDocument(*phase.error->retryURL, false, std::nullopt, false,
                                           session_.usageSources.documentSource);
}

void WindowCommands::goBack()
{
    step(true);
}

void WindowCommands::goForward()
{
    step(false);
}

void WindowCommands::step(bool back)
{
    NavigationHistory history = session_.history.get();
    const auto location = back ? history.goBack() : history.goForward();
    // Observers hear of the step whether or not it moved.
    session_.history.assign(std::move(history));
    if (location) {
        session_.documentOpener().openDocument(Path(location->path), false, location->anchor, false, "internal_link");
    }
}

} // namespace tolm::session
