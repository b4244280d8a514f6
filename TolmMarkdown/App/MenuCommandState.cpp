/*
 * Decides for each menu command whether it can run in the focused window, what title it shows and
 * what running it does. All three work from the same FocusedWindow, whose session, commands,
 * exports, services and other parts can each be absent. performMenuCommand asks
 * isMenuCommandEnabled first, and many of its cases then use those parts without testing them
 * again. A condition loosened in the one must therefore be matched by a test in the other.
 */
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

namespace tolm::app {
namespace {

using session::DocumentInteraction;

// Gives null when there is no session or no document in it, so a result that is not null also
// proves that the session is there; copyPageText and toggleOutline rely on this. The pointer leads
// into the session's own value, so use it at once and don't keep it across a change of document.
const session::OpenDocument* documentOf(const FocusedWindow& focused)
{
    if (!focused.session || !focused.session->document.get()) {
        return nullptr;
    }
    return &*focused.session->document.get();
}

// An external change counts as well as editing, since both interactions belong to the source
// editor. Commands that need the reading page, such as copyPageText, are off in both.
bool sourceEditorShown(const MenuCommandParts& session)
{
    const auto interaction = session.editing.interaction.get();
    return interaction == DocumentInteraction::editing || interaction == DocumentInteraction::externalChange;
}

// Three things must hold in turn: a session, the window's commands and a current file tree. The
// order keeps the null pointer from being used.
bool hasCurrentFileTree(const FocusedWindow& focused)
{
    return focused.session && focused.commands != nullptr && focused.commands->currentFileTree().has_value();
}

// The exported page keeps the look the reader has now.
session::ExportedArticleShell exportShell(services::AppServices& services, bool reduceMotion)
{
    const auto& preferences = services.preferences();
    // The theme is settled now, from the appearance preference and the appearance monitor
    // together, so the export gets a plain "dark" or "light" and not a preference still to be
    // resolved.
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
    // The session is used here without a test, so call this only after isMenuCommandEnabled has
    // passed, as performMenuCommand does.
    if (focused.session->editing.canApplyMarkdownShortcut()) {
        focused.session->editing.applyMarkdownShortcut(kind);
    }
}

} // namespace

// The switch has no default, so a compiler that warns about unhandled enum values can point out a
// new command that lacks a case.
bool isMenuCommandEnabled(MenuCommand command, const FocusedWindow& focused)
{
    using enum MenuCommand;
    const auto& session = focused.session;
    const auto* document = documentOf(focused);
    switch (command) {
    case about:
    case checkForUpdates:
    case quit:
    case newWindow:
    case zoomIn:
    case zoomOut:
    case actualSize:
        // These hold even with no window and no services, so performMenuCommand has to test the
        // services itself before it uses them.
        return true;
    case openFile:
    case openFolder:
    case addFolder:
    case goToFile:
    case help:
    case welcome:
    case closeWindow:
        // Only the session is tested, yet most of these commands run through the window's commands
        // pointer, so whoever fills in a FocusedWindow with a session must set that pointer too.
        return session.has_value();
    case removeFolder:
        return session.has_value() && session->folders.canRemoveSelectedFolder();
    case print:
    case exportPDF:
        return session.has_value() && focused.exports != nullptr && focused.exports->canExport();
    // HTML export needs the services as well, unlike print and PDF, because exportShell reads the
    // reader's preferences from them.
    case exportHTML:
        return session.has_value() && focused.services != nullptr && focused.exports != nullptr &&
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
        return session.has_value() && session->editing.canCopyHeadingLink();
    case findNext:
    case findPrevious:
        return session.has_value() && session->find.findBarVisible.get();
    case findInFolder:
        return hasCurrentFileTree(focused);
    case toggleSidebar:
        return focused.sidebar && focused.sidebar->canToggle;
    case toggleOutline:
        return document != nullptr && !session->focusMode.get();
    case togglePreview:
        // Narrower than sourceEditorShown: during an external change the editor counts as shown,
        // but the preview can't be toggled.
        return session.has_value() && session->editing.interaction.get() == DocumentInteraction::editing;
    case bold:
    case italic:
    case link:
    case list:
        return session.has_value() && session->editing.canApplyMarkdownShortcut();
    case back: {
        if (!session.has_value()) {
            return false;
        }
        const auto& history = session->history.get();
        // A place to go back to is not enough; there must also be a current entry. With one entry
        // in the back stack and no current one, Back stays off.
        return history.current && !history.backStack.empty();
    }
    case forward: {
        if (!session.has_value()) {
            return false;
        }
        const auto& history = session->history.get();
        return history.current && !history.forwardStack.empty();
    }
    case quickOpenFile:
        // Off while the source editor is shown, which leaves Ctrl+K to the Link command there.
        return session.has_value() && !sourceEditorShown(*session);
    case showCurrentFileInSidebar:
        // The document must also lie in the current tree, or the sidebar would have no row to show
        // for it.
        return document != nullptr && focused.folders != nullptr && focused.folders->currentTreeContains(document->url);
    }
    return false;
}

std::string menuCommandTitle(MenuCommand command, const FocusedWindow& focused)
{
    const auto& session = focused.session;
    switch (command) {
    case MenuCommand::toggleSidebar:
        // The order of the tests matters. A visible sidebar gives "Hide Sidebar" even if it can't
        // be toggled; a hidden one that can be toggled gives "Show Sidebar". When neither holds,
        // or there is no sidebar state, focus mode decides: on gives "Show Sidebar", off gives
        // "Hide Sidebar".
        if (focused.sidebar && focused.sidebar->isVisible) {
            return "Hide Sidebar";
        }
        if (focused.sidebar && focused.sidebar->canToggle) {
            return "Show Sidebar";
        }
        return session.has_value() && session->focusMode.get() ? "Show Sidebar" : "Hide Sidebar";
    case MenuCommand::toggleFocusMode:
        return session.has_value() && session->focusMode.get() ? "Exit Focus Mode" : "Focus Mode";
    case MenuCommand::toggleEditing:
        return session.has_value() && sourceEditorShown(*session) ? "Reading Mode" : "Editing Mode";
    case MenuCommand::togglePreview:
        return session.has_value() && session->preview.showEditingPreview.get() ? "Hide Preview"
                                                                                        : "Show Preview Beside Source";
    default:
        // Commands whose title does not change take it from the table, copied into a string of
        // their own.
        return std::string(menuCommandInfo(command).title);
    }
}

void performMenuCommand(MenuCommand command, const FocusedWindow& focused)
{
    using enum MenuCommand;
    // This test is what lets the cases below use the session, document and exports directly:
    // copyFilePath, for one, reads the document's url without asking whether there is a document.
    if (!isMenuCommandEnabled(command, focused)) {
        return;
    }
    const auto& session = focused.session;
    auto* commands = focused.commands;
    auto* services = focused.services;
    switch (command) {
    case checkForUpdates:
        if (services != nullptr) {
            const auto message = services->updates().checkForUpdates();
            // The check may return no message, and then nothing is shown. A message needs a
            // session to carry the alert, so without one it is dropped.
            if (message && session.has_value()) {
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
        session->folders.removeSelectedFolder();
        break;
    case save:
        session->saving.save();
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
        session->opener.copyFilePath(session->document.get()->url);
        break;
    case copyPageText:
        session->editing.copyPageText();
        break;
    case copyHeadingLink:
        session->editing.copyHeadingLink();
        break;
    case find:
        session->find.showFindBar();
        break;
    case findNext:
        // The sign gives the direction: 1 for the next match, -1 for the previous one. Next and
        // Previous Document use the same convention.
        session->find.stepFindMatch(1);
        break;
    case findPrevious:
        session->find.stepFindMatch(-1);
        break;
    case findInFolder:
        session->folderSearch.showWorkspaceSearch.set(true);
        break;
    case toggleSidebar:
        commands->toggleSidebar();
        break;
    case toggleOutline:
        session->editing.toggleOutline();
        break;
    case toggleFocusMode:
        commands->toggleFocusMode();
        break;
    case toggleEditing:
        session->editing.toggleEditing();
        break;
    case togglePreview:
        session->editing.toggleEditingPreview();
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
        session->folders.openAdjacentDocument(1);
        break;
    case previousDocument:
        session->folders.openAdjacentDocument(-1);
        break;
    case goToFile:
    case quickOpenFile:
        // Both commands open the same sidebar filter and differ only in when they are enabled:
        // goToFile also works while the source editor is shown.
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
    // about, quit, newWindow and closeWindow end here and do nothing, although the enabled test
    // lets them through.
    default:
        break;
    }
}

} // namespace tolm::app
