/*
 * Moves the open document between reading and editing and keeps its draft, dirty flag and
 * interaction mode in step. Entering edit mode copies the source into a draft; editor text then
 * arrives through updateDraft, which also reconciles the mode with any disk notice. Leaving runs
 * through finishLeavingEditing, at once for a clean draft, while a dirty one first sets a pending
 * action. Edits made by the session go to the registered bridge, and to the undo relay when the
 * bridge is gone or declines. Document changes are made on a copy that is set back whole, so one
 * set carries all the changed fields.
 */
#include "Session/SourceEditing.hpp"

#include "Rendering/HeadingIdentifiers.hpp"
#include "Rendering/PathHelpers.hpp"
#include "Rendering/TextTrimming.hpp"
#include "Services/PreferenceStore.hpp"
#include "Session/DocumentSaving.hpp"
#include "Session/DocumentWatching.hpp"
#include "Session/EditingPreview.hpp"
#include "Session/FindAndReplace.hpp"
#include "Session/FolderServices.hpp"
#include "Session/LineEndings.hpp"
#include "Session/ReadingPosition.hpp"
#include "Session/TextClipboard.hpp"
#include "Session/UsageRecorder.hpp"
#include "Session/WorkspaceSession.hpp"
#include "SourceEditor/MarkdownFormatting.hpp"
#include "SourceEditor/SourceLines.hpp"

#include <algorithm>

namespace tolm::session {

namespace {

std::string_view undoActionName(editor::MarkdownShortcut kind)
{
    switch (kind) {
    case editor::MarkdownShortcut::bold:
        return "Bold";
    case editor::MarkdownShortcut::italic:
        return "Italic";
    case editor::MarkdownShortcut::link:
        return "Link";
    case editor::MarkdownShortcut::list:
        return "List";
    }
    // Reached just for a value outside the four cases. The switch has no default label, so a
    // compiler can warn when a new shortcut lacks a name.
    return "Bold";
}

// Derives the usage value from the undo name by lowering its first letter: "Bold" gives "bold".
// The arithmetic holds only for a first letter from A to Z, so a new undo name must begin with
// one.
std::string usageKind(editor::MarkdownShortcut kind)
{
    std::string name(undoActionName(kind));
    name[0] = static_cast<char>(name[0] - 'A' + 'a');
    return name;
}

} // namespace

SourceEditing::SourceEditing(WorkspaceSession& session) : session_(session) { sourceUndo->setUndoStack(&undoHistory); }

// Has the bridge find its text view again before handing it out, so callers need a single null
// check for both a missing editor and a missing view.
std::shared_ptr<editor::SourceEditorBridge> SourceEditing::liveBridge() const
{
    auto bridge = sourceEditor.lock();
    return bridge && bridge->refreshTextView() ? bridge : nullptr;
}

void SourceEditing::toggleEditing()
{
    WorkspaceSession& s = session_;
    if (!s.document.get()) {
        return;
    }
    // Runs in both directions, before the mode changes, so that the match index and count of the
    // surface being left are not carried over to the next one.
    if (FindAndReplace& find = s.findAndReplace(); find.findBarVisible.get()) {
        find.findIndex.set(0);
        find.renderedFindCount.set(0);
        find.renderedFindToken.set(-1);
        WorkspaceSession::bump(find.findToken);
    }
    if (!isEditingLike(interaction.get())) {
        OpenDocument document = *s.document.get();
        // Starting from an exact copy of the source makes the draft clean, and updateDraft returns
        // early if the editor hands back this same text.
        document.draft = document.source;
        document.isDirty = false;
        s.document.set(std::move(document));
        interaction.set(DocumentInteraction::editing);
        s.services().usage.featureUsed("editing", "entered", "unknown");
        return;
    }
    // Has to come before the mode changes, while the editor can still report its caret and text.
    rememberEditingPosition();
    // With unsaved changes the mode and the draft stay as they are; only the pending action is set
    // here.
    if (s.document.get()->isDirty) {
        s.documentSaving().pendingAction.set(PendingAction::stopEditing());
    } else {
        finishLeavingEditing();
    }
}

void SourceEditing::rememberEditingPosition()
{
    WorkspaceSession& s = session_;
    const auto bridge = liveBridge();
    if (!bridge || !s.document.get()) {
        return;
    }
    const auto selection = bridge->selection();
    const auto text = bridge->text();
    if (!selection || !text) {
        return;
    }
    const OpenDocument& document = *s.document.get();
    editingSelection.set(*selection);
    editingSelectionIdentity.set(document.identity);
    const int caretLine = editor::sourceLineIndex(selection->location, *text);
    const auto& headings = document.rendered.headings;
    const auto above =
        std::find_if(headings.rbegin(), headings.rend(), [caretLine](const rendering::HeadingItem& heading) {
            return heading.sourceLine && *heading.sourceLine <= caretLine;
        });
    // With the caret above the first heading, the selection is still remembered but the reading
    // position stays untouched.
    if (above == headings.rend()) {
        return;
    }
    s.readingPosition().activeHeadingID.set(std::string(above->id()));
    s.readingPosition().pendingHeading.set(std::string(above->id()));
    WorkspaceSession::bump(s.readingPosition().scrollToken);
}

// Drops the draft without saving it, so a dirty draft must have been dealt with before this is
// called.
void SourceEditing::finishLeavingEditing()
{
    WorkspaceSession& s = session_;
    // Even with no document left, the mode, the replace caption and the preview have to go back to
    // their resting state.
    if (!s.document.get()) {
        interaction.set(DocumentInteraction::reading);
        s.findAndReplace().replaceCaption.set(std::nullopt);
        s.editingPreview().reset();
        return;
    }
    OpenDocument document = *s.document.get();
    document.draft.reset();
    document.isDirty = false;
    s.document.set(std::move(document));
    FindAndReplace& find = s.findAndReplace();
    // An open find bar outlives edit mode, so the session then lands in searching instead of
    // reading.
    interaction.set(find.findBarVisible.get() ? DocumentInteraction::searching : DocumentInteraction::reading);
    find.replaceCaption.set(std::nullopt);
    s.editingPreview().reset();
    s.services().usage.featureUsed("editing", "exited", "unknown");
}

void SourceEditing::toggleEditingPreview()
{
    WorkspaceSession& s = session_;
    if (interaction.get() != DocumentInteraction::editing || !s.document.get()) {
        return;
    }
    const bool shown = !s.editingPreview().showEditingPreview.get();
    s.editingPreview().showEditingPreview.set(shown);
    s.editingPreview().editingSyncSide.reset();
    // updateDraft does not render while the preview is hidden, so opening it needs a render of the
    // current draft.
    if (shown) {
        s.editingPreview().render();
    }
    s.services().usage.featureUsed("split_preview", shown ? "enabled" : "disabled", "unknown");
}

bool SourceEditing::canApplyMarkdownShortcut() const
{
    return session_.document.get() && isEditingLike(interaction.get());
}

// Formats the whole text, then narrows the result to the part that differs. The edit carries both
// forms: the range and insertion describe the narrow change, while the two whole texts are what
// applySourceEdit passes to the relay.
void SourceEditing::applyMarkdownShortcut(editor::MarkdownShortcut kind)
{
    if (!canApplyMarkdownShortcut()) {
        return;
    }
    const auto bridge = liveBridge();
    const auto text = bridge ? bridge->text() : std::nullopt;
    const auto selection = bridge ? bridge->selection() : std::nullopt;
    if (!text || !selection) {
        return;
    }
    editor::FormattedText formatted = editor::applyMarkdownFormatting(kind, *text, *selection);
    // An unchanged text makes no edit, so neither an undo step nor a usage event is left behind.
    if (formatted.text == *text) {
        return;
    }
    editor::TextReplacement replacement = editor::minimalTextReplacement(*text, formatted.text);
    applySourceEdit(editor::SourceEdit{
        .previous = *text,
        .updated = std::move(formatted.text),
        .utf16Range = replacement.range,
        .insertion = std::move(replacement.replacement),
        .undoAsGroup = false,
        .actionName = std::string(undoActionName(kind)),
        .selectedUTF16 = formatted.selection,
    });
    session_.services().usage.featureUsed("editing", "markdown_shortcut_applied", "shortcut",
                                          {{"kind", usage::UsageValue::text(usageKind(kind))}});
}

void SourceEditing::applySourceEdit(const editor::SourceEdit& edit)
{
    // A bridge that could not take the edit says so, and the relay makes it
    // instead: an edit is never reported done and then lost.
    if (const auto bridge = sourceEditor.lock(); bridge && bridge->apply(edit)) {
        return;
    }
    // Set before apply, which delivers the text through it. The bridge is locked anew on each run
    // because the editor may have come or gone since. If the bridge's submit has already led to
    // updateDraft, the second call sees an equal draft and returns.
    sourceUndo->submit = [this](const std::string& text) {
        if (const auto bridge = sourceEditor.lock(); bridge && bridge->submit) {
            bridge->submit(text);
        }
        updateDraft(text);
    };
    sourceUndo->apply(edit.updated, edit.previous, edit.undoActionName());
}

// Takes the editor's whole text as the draft. A text equal to the current draft is ignored, which
// ends any echo between the editor and the session.
void SourceEditing::updateDraft(const std::string& text)
{
    WorkspaceSession& s = session_;
    if (!s.document.get() || !isEditingLike(interaction.get()) || s.document.get()->draft == text) {
        return;
    }
    OpenDocument document = *s.document.get();
    document.draft = text;
    document.isDirty = isDraftDirty(text, document.source);
    // Both values are read before the document is moved into the property, since the local copy
    // can't be relied on afterwards.
    const bool dirty = document.isDirty;
    const std::string displayName = document.displayName;
    s.document.set(std::move(document));

    const auto& notice = s.documentWatching().diskNotice.get();
    // The draft matches the source again, so there are no edits left to conflict with and the
    // notice can go.
    if (interaction.get() == DocumentInteraction::externalChange && !dirty) {
        interaction.set(DocumentInteraction::editing);
        s.documentWatching().diskNotice.set(std::nullopt);
    } else if (dirty && notice && notice->kind == DiskNotice::Case::changed) {
        // An unsaved change made while a "changed" notice is up turns it into a conflict. The
        // snapshot takes over the disk revision already seen, and the notice is replaced before
        // the token is bumped.
        s.documentWatching().diskSnapshot = s.documentWatching().seenDiskRevision;
        s.documentWatching().diskNotice.set(DiskNotice::conflict(displayName));
        interaction.set(DocumentInteraction::externalChange);
        WorkspaceSession::bump(s.documentWatching().externalChangeToken);
    }
    // Rendered find results were computed for the earlier text.
    s.findAndReplace().resetRenderedFind();
    if (s.editingPreview().showEditingPreview.get() && interaction.get() == DocumentInteraction::editing) {
        s.editingPreview().render();
    }
}

// Applies the remembered selection only to the document it was taken from, since its offsets mean
// nothing in another text. The result tells whether a selection was made.
bool SourceEditing::restoreEditingSelection(editor::SourceEditorBridge& bridge)
{
    WorkspaceSession& s = session_;
    const auto& selection = editingSelection.get();
    if (!selection) {
        return false;
    }
    const std::optional<std::string> identity =
        s.document.get() ? std::optional(s.document.get()->identity) : std::nullopt;
    if (editingSelectionIdentity.get() != identity) {
        return false;
    }
    bridge.select(*selection);
    return true;
}

void SourceEditing::syncSourceToPreviewHeading(const std::string& headingID)
{
    WorkspaceSession& s = session_;
    if (!s.editingPreview().showEditingPreview.get() || interaction.get() != DocumentInteraction::editing) {
        return;
    }
    const auto& headings = s.editingPreview().previewHeadings.get();
    const auto heading =
        std::find_if(headings.begin(), headings.end(),
                     [&headingID](const rendering::HeadingItem& item) { return item.id() == headingID; });
    if (heading == headings.end() || !heading->sourceLine) {
        return;
    }
    // Marks the preview as the leading side before the scroll starts. The mark stays when a scroll
    // was requested and is cleared at the end when the line is missing or already visible.
    s.editingPreview().editingSyncSide = EditingSyncSide::preview;
    const auto bridge = liveBridge();
    const auto text = bridge ? bridge->text() : std::nullopt;
    if (text) {
        const auto line = editor::sourceLineRange(*heading->sourceLine, *text);
        if (line && !bridge->isRangeFullyVisible(*line)) {
            bridge->scrollRangeToVisible(*line);
            return;
        }
    }
    s.editingPreview().editingSyncSide.reset();
}

// A page with text is copied by way of the token, which asks the rendered page to do it. A blank
// source has nothing to render, so the clipboard is emptied directly and no usage is recorded.
void SourceEditing::copyPageText()
{
    WorkspaceSession& s = session_;
    if (!s.document.get() || isEditingLike(interaction.get())) {
        return;
    }
    if (rendering::trimmedWhitespace(s.document.get()->source).empty()) {
        s.services().clipboard.setText("");
        return;
    }
    WorkspaceSession::bump(copyPageToken);
    s.services().usage.featureUsed("copy", "page_text", "menu");
}

// The active heading ID may be left over from earlier headings, so it must still occur in the
// current document.
bool SourceEditing::canCopyHeadingLink() const
{
    const WorkspaceSession& s = session_;
    const auto& document = s.document.get();
    const auto& active = s.readingPosition().activeHeadingID.get();
    if (!document || !active) {
        return false;
    }
    const auto& headings = document->rendered.headings;
    return std::any_of(headings.begin(), headings.end(),
                       [&active](const rendering::HeadingItem& h) { return h.id() == *active; });
}

void SourceEditing::copyHeadingLink()
{
    WorkspaceSession& s = session_;
    // This check also guarantees the document and the active heading that are dereferenced below.
    if (!canCopyHeadingLink()) {
        return;
    }
    const OpenDocument& document = *s.document.get();
    const auto place = s.folderServices().listedPlace(document.url);
    // A document outside the listed folders has no relative path, and headingLink then gets just
    // the file name.
    const std::optional<std::string> relativePath = place ? std::optional(place->relativePath) : std::nullopt;
    const std::optional<std::string> link = rendering::headingLink(relativePath, document.url.filename().string(),
                                                                   *s.readingPosition().activeHeadingID.get());
    if (!link) {
        return;
    }
    s.services().clipboard.setText(*link);
    s.services().usage.featureUsed("copy", "heading_link", "menu");
}

// The new state is also stored as the default, so toggling the outline changes the preference too.
void SourceEditing::toggleOutline()
{
    WorkspaceSession& s = session_;
    const bool shown = !s.readingPosition().showOutline.get();
    s.readingPosition().showOutline.set(shown);
    s.services().preferences.setShowOutlineByDefault(shown);
    s.services().usage.featureUsed("outline", shown ? "opened" : "closed", "unknown");
}

} // namespace tolm::session
