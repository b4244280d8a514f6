#include "Session/DocumentSaving.hpp"

#include "Platform/Date.hpp"
#include "Platform/ErrorSentence.hpp"
#include "Rendering/HTMLRenderer.hpp"
#include "Session/FindAndReplace.hpp"
#include "Session/LineEndings.hpp"
#include "Session/AtomicTextWrite.hpp"
#include "Session/DocumentWatching.hpp"
#include "Session/FolderServices.hpp"
#include "Session/UsageRecorder.hpp"
#include "Session/WorkspaceSession.hpp"

namespace tolm::session {

bool DocumentSaving::save()
{
    WorkspaceSession& s = session_;
    if (!s.document.get()) {
        return false;
    }
    OpenDocument document = *s.document.get();
    if (!document.isDirty) {
        return true;
    }
    const std::string written = savedForm(document.draft.value_or(document.source), document.source);
    {
        const auto ownWrite = s.documentWatching().pauseForOwnWrite();
        if (const auto saved = writeTextAtomically(written, document.url); !saved) {
            s.alert.set(SessionAlert::make("Couldn't save", "The document is still open. " + platform::errorSentence(saved.error().message())));
            s.services().usage.operationFailed("save", "failed", true);
            return false;
        }
    }

    const bool editingLike = isEditingLike(s.interaction.get());
    document.rendered = rendering::renderMarkdown(written, document.url, s.renderRoot(document.url), rendering::MarkdownRenderMode::reader);
    document.source = written;
    document.draft = editingLike ? std::optional(written) : std::nullopt;
    document.isDirty = false;
    document.generation += 1;
    document.modifiedAt = platform::Date::now();
    s.document.set(std::move(document));

    // What is on disk now; a later change is measured against it.
    s.seenDiskRevision = written;
    s.diskSnapshot.reset();
    if (s.interaction.get() == DocumentInteraction::externalChange) {
        s.interaction.set(DocumentInteraction::editing);
    }
    s.phase.set(SessionPhase::ready());
    if (s.showEditingPreview.get() && s.interaction.get() == DocumentInteraction::editing) {
        s.renderEditingPreview();
    }
    s.services().usage.featureUsed("editing", "saved", "unknown");
    return true;
}

void DocumentSaving::resolvePendingAction(bool save)
{
    WorkspaceSession& s = session_;
    const std::optional<PendingAction> kept = s.pendingAction.get();
    s.pendingAction.set(std::nullopt);
    if (save) {
        if (!this->save()) {
            s.pendingAction.set(kept);
            return;
        }
    } else {
        discardDraft();
    }
    if (!kept) {
        return;
    }
    switch (kept->kind) {
    case PendingAction::Case::open:
        s.openDocument(kept->url, kept->recordHistory, kept->anchor, false, s.usageSources.nextSource);
        break;
    case PendingAction::Case::close:
        if (const auto& close = s.closeWindow.get()) {
            close();
        }
        break;
    case PendingAction::Case::stopEditing:
        s.finishLeavingEditing();
        break;
    case PendingAction::Case::reload:
        reload();
        break;
    case PendingAction::Case::openFolder:
        s.folderServices().openFolder(kept->url, kept->folderSource);
        break;
    case PendingAction::Case::removeFolder:
        s.folderServices().removeFolder(kept->url);
        break;
    }
}

void DocumentSaving::discardDraft()
{
    WorkspaceSession& s = session_;
    if (!s.document.get()) {
        return;
    }
    OpenDocument document = *s.document.get();
    document.draft = document.source;
    document.isDirty = false;
    s.document.set(std::move(document));
    s.findAndReplace().replaceCaption.set(std::nullopt);
    if (s.interaction.get() == DocumentInteraction::externalChange) {
        s.interaction.set(DocumentInteraction::editing);
    }
    if (s.showEditingPreview.get() && s.interaction.get() == DocumentInteraction::editing) {
        s.renderEditingPreview();
    }
}

void DocumentSaving::reloadCommand()
{
    WorkspaceSession& s = session_;
    const auto& document = s.document.get();
    if (!document) {
        return;
    }
    if (document->isDirty) {
        s.pendingAction.set(PendingAction::reload());
        return;
    }
    reload();
}

void DocumentSaving::reload()
{
    WorkspaceSession& s = session_;
    s.services().usage.featureUsed("reload", "manual_requested", "menu");
    if (const auto& document = s.document.get()) {
        s.openDocument(document->url, false, s.activeHeadingID.get(), true, std::nullopt);
    }
}

bool DocumentSaving::requestClose()
{
    WorkspaceSession& s = session_;
    const auto& document = s.document.get();
    if (!document || !document->isDirty) {
        return true;
    }
    s.pendingAction.set(PendingAction::close());
    return false;
}

} // namespace tolm::session
