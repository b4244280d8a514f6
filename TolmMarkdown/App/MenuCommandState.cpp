#include "App/MenuCommandState.hpp"

#include "Rendering/ReadingType.hpp"
#include "Services/AppServices.hpp"
#include "Services/AppearancePreference.hpp"
#include "Session/DocumentOpener.hpp"
#include "Session/DocumentSaving.hpp"
#include "Session/EditingPreview.hpp"
#include "Session/ExportCommands.hpp"
#include "Session/FindAndReplace.hpp"
#include "Session/FolderSearch.hpp"
#include "Session/FolderServices.hpp"
#include "Session/SourceEditing.hpp"
#include "Session/WindowCommands.hpp"
#include "Session/WindowFolders.hpp"
#include "Session/WorkspaceSession.hpp"

namespace tolm::app {
namespace {

using session::DocumentInteraction;

const session::OpenDocument* documentOf(const FocusedWindow& focused)
{
    if (focused.session == nullptr || !focused.session->document.get()) {
        return nullptr;
    }
    return &*focused.session->document.get();
}

bool sourceEditorShown(const session::WorkspaceSession& session)
{
    const auto interaction = session.sourceEditing().interaction.get();
    return interaction == DocumentInteraction::editing || interaction == DocumentInteraction::externalChange;
}

bool hasCurrentFileTree(const FocusedWindow& focused)
{
    return focused.session != nullptr && focused.commands != nullptr && focused.commands->currentFileTree().has_value();
}

// The exported page keeps the look the reader has now.
session::ExportedArticleShell exportShell(services::AppServices& services, bool reduceMotion)
{
    const auto& preferences = services.preferences();
    return {
        .theme = services::isDark(preferences.appearance().get(), services.appearanceMonitor()) ? "dark" : "light",
        .readingType = std::string(rendering::rawValue(preferences.readingType().get())),
        .reduceMotion = reduceMotion,
        .fontSize = preferences.readingFontSize().get(),
        .width = preferences.readingWidth().get(),
        .lineHeight = preferences.lineSpacing().get(),
    };
}

void formatSelection(const FocusedWindow& focused, editor::MarkdownShortcut kind)
{
    if (focused.session->sourceEditing().canApplyMarkdownShortcut()) {
        focused.session->sourceEditing().applyMarkdownShortcut(kind);
    }
}

} // namespace

bool isMenuCommandEnabled(MenuCommand command, const FocusedWindow& focused)
{
    using enum MenuCommand;
    const auto* session = focused.session;
    const auto* document = documentOf(focused);
    switch (command) {
    case about:
    case checkForUpdates:
    case quit:
    case newWindow:
    case zoomIn:
    case zoomOut:
    case actualSize:
        return true;
    case openFile:
    case openFolder:
    case addFolder:
    case goToFile:
    case help:
    case welcome:
    case closeWindow:
        return session != nullptr;
    case removeFolder:
        return session != nullptr && session->folderServices().canRemoveSelectedFolder();
    case print:
    case exportPDF:
        return session != nullptr && focused.exports != nullptr && focused.exports->canExport();
    case exportHTML:
        return session != nullptr && focused.services != nullptr && focused.exports != nullptr &&
               focused.exports->canExport();
    case nextDocument:
    case previousDocument:
        return hasCurrentFileTree(focused);
    case save:
        return document != nullptr && document->isDirty;
    case revealInFinder:
    case copyFilePath:
    case find:
    case toggleFocusMode:
    case toggleEditing:
    case reloadDocument:
        return document != nullptr;
    case copyPageText:
        return document != nullptr && !sourceEditorShown(*session);
    case copyHeadingLink:
        return session != nullptr && session->sourceEditing().canCopyHeadingLink();
    case findNext:
    case findPrevious:
        return session != nullptr && session->findAndReplace().findBarVisible.get();
    case findInFolder:
        return hasCurrentFileTree(focused);
    case toggleSidebar:
        return focused.sidebar && focused.sidebar->canToggle;
    case toggleOutline:
        return document != nullptr && !session->focusMode.get();
    case togglePreview:
        return session != nullptr && session->sourceEditing().interaction.get() == DocumentInteraction::editing;
    case bold:
    case italic:
    case link:
    case list:
        return session != nullptr && session->sourceEditing().canApplyMarkdownShortcut();
    case back: {
        if (session == nullptr) {
            return false;
        }
        const auto& history = session->history.get();
        return history.current && !history.backStack.empty();
    }
    case forward: {
        if (session == nullptr) {
            return false;
        }
        const auto& history = session->history.get();
        return history.current && !history.forwardStack.empty();
    }
    case quickOpenFile:
        return session != nullptr && !sourceEditorShown(*session);
    case showCurrentFileInSidebar:
        return document != nullptr && focused.folders != nullptr && focused.folders->currentTreeContains(document->url);
    }
    return false;
}

std::string menuCommandTitle(MenuCommand command, const FocusedWindow& focused)
{
    const auto* session = focused.session;
    switch (command) {
    case MenuCommand::toggleSidebar:
        if (focused.sidebar && focused.sidebar->isVisible) {
            return "Hide Sidebar";
        }
        if (focused.sidebar && focused.sidebar->canToggle) {
            return "Show Sidebar";
        }
        return session != nullptr && session->focusMode.get() ? "Show Sidebar" : "Hide Sidebar";
    case MenuCommand::toggleFocusMode:
        return session != nullptr && session->focusMode.get() ? "Exit Focus Mode" : "Focus Mode";
    case MenuCommand::toggleEditing:
        return session != nullptr && sourceEditorShown(*session) ? "Reading Mode" : "Editing Mode";
    case MenuCommand::togglePreview:
        return session != nullptr && session->editingPreview().showEditingPreview.get() ? "Hide Preview"
                                                                                        : "Show Preview Beside Source";
    default:
        return std::string(menuCommandInfo(command).title);
    }
}

void performMenuCommand(MenuCommand command, const FocusedWindow& focused)
{
    using enum MenuCommand;
    if (!isMenuCommandEnabled(command, focused)) {
        return;
    }
    auto* session = focused.session;
    auto* commands = focused.commands;
    auto* services = focused.services;
    switch (command) {
    case checkForUpdates:
        if (services != nullptr) {
            const auto message = services->updates().checkForUpdates();
            if (message && session != nullptr) {
                session->alert.set(session::SessionAlert::make("Software Updates", *message));
            }
        }
        break;
    case zoomIn:
        if (services != nullptr) {
            services->preferences().increaseReadingFontSize();
        }
        break;
    case zoomOut:
        if (services != nullptr) {
            services->preferences().decreaseReadingFontSize();
        }
        break;
    case actualSize:
        if (services != nullptr) {
            services->preferences().setReadingFontSize(services::PreferenceStore::kDefaultReadingFontSize);
        }
        break;
    case openFile:
        commands->presentOpenFilePanel(std::nullopt, std::nullopt, std::nullopt);
        break;
    case openFolder:
        commands->presentOpenFolderPanel(std::nullopt, std::nullopt, std::nullopt);
        break;
    case addFolder:
        commands->presentAddFolderPanel();
        break;
    case removeFolder:
        session->folderServices().removeSelectedFolder();
        break;
    case save:
        session->documentSaving().save();
        break;
    case print:
        focused.exports->printDocument();
        break;
    case exportPDF:
        focused.exports->exportPDF();
        break;
    case exportHTML:
        focused.exports->exportHTML(exportShell(*services, focused.reduceMotion));
        break;
    case revealInFinder:
        commands->revealDocumentInFinder();
        break;
    case copyFilePath:
        session->documentOpener().copyFilePath(session->document.get()->url);
        break;
    case copyPageText:
        session->sourceEditing().copyPageText();
        break;
    case copyHeadingLink:
        session->sourceEditing().copyHeadingLink();
        break;
    case find:
        session->findAndReplace().showFindBar();
        break;
    case findNext:
        session->findAndReplace().stepFindMatch(1);
        break;
    case findPrevious:
        session->findAndReplace().stepFindMatch(-1);
        break;
    case findInFolder:
        session->folderSearch().showWorkspaceSearch.set(true);
        break;
    case toggleSidebar:
        commands->toggleSidebar();
        break;
    case toggleOutline:
        session->sourceEditing().toggleOutline();
        break;
    case toggleFocusMode:
        commands->toggleFocusMode();
        break;
    case toggleEditing:
        session->sourceEditing().toggleEditing();
        break;
    case togglePreview:
        session->sourceEditing().toggleEditingPreview();
        break;
    case reloadDocument:
        commands->reloadCommand();
        break;
    case bold:
        formatSelection(focused, editor::MarkdownShortcut::bold);
        break;
    case italic:
        formatSelection(focused, editor::MarkdownShortcut::italic);
        break;
    case link:
        formatSelection(focused, editor::MarkdownShortcut::link);
        break;
    case list:
        formatSelection(focused, editor::MarkdownShortcut::list);
        break;
    case back:
        commands->goBack();
        break;
    case forward:
        commands->goForward();
        break;
    case nextDocument:
        session->folderServices().openAdjacentDocument(1);
        break;
    case previousDocument:
        session->folderServices().openAdjacentDocument(-1);
        break;
    case goToFile:
    case quickOpenFile:
        commands->showSidebarFilter();
        break;
    case showCurrentFileInSidebar:
        commands->revealCurrentFileInSidebar();
        break;
    case help:
        commands->openHelp();
        break;
    case welcome:
        session->showOnboarding.set(true);
        break;
    default:
        break;
    }
}

} // namespace tolm::app
