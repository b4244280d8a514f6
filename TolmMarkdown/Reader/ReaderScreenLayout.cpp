/*
 * Derives the whole layout afresh from the current values of the session's parts and changes none
 * of them. The main content is chosen first, because the count line depends on it.
 */
#include "Reader/ReaderScreenLayout.hpp"

#include "Reader/ReaderParts.hpp"
#include "Rendering/TextTrimming.hpp"
#include "Session/DocumentWatching.hpp"
#include "Session/EditingPreview.hpp"
#include "Session/FindAndReplace.hpp"
#include "Session/SourceEditing.hpp"

namespace tolm::reader {
namespace {

using Content = ReaderScreenLayout::Content;
using session::DocumentInteraction;
using session::SessionPhase;

Content contentOf(const ReaderParts& parts)
{
    const auto& document = parts.document.get();
    const SessionPhase& phase = parts.phase.get();
    if (!document) {
        // A failure without an error to show falls through to the start screen.
        if (phase.kind == SessionPhase::Case::failed && phase.error) {
            return Content::errorScreen;
        }
        return phase.kind == SessionPhase::Case::loading ? Content::opening : Content::startScreen;
    }
    const DocumentInteraction interaction = parts.editing.interaction.get();
    if (interaction == DocumentInteraction::externalChange && parts.watching.showingExternalChanges.get()) {
        return Content::diff;
    }
    if (interaction == DocumentInteraction::editing) {
        return parts.preview.showEditingPreview.get() ? Content::editorWithPreview : Content::editor;
    }
    // An external change whose lines are not being shown leaves the editor, without its preview.
    if (interaction == DocumentInteraction::externalChange) {
        return Content::editor;
    }
    // A source of only spaces and line feeds trims to nothing and counts as empty.
    return rendering::trimmedWhitespace(document->source).empty() ? Content::emptyDocument : Content::readingPage;
}

} // namespace

ReaderScreenLayout ReaderScreenLayout::of(const ReaderParts& parts)
{
    const bool hasDocument = parts.document.get().has_value();
    const SessionPhase& phase = parts.phase.get();
    ReaderScreenLayout layout;
    layout.content = contentOf(parts);
    // A disk notice takes the one banner place even when an error waits too. The error banner
    // needs a document; without one, contentOf gives the error the whole screen.
    if (parts.watching.diskNotice.get()) {
        layout.banner = Banner::disk;
    } else if (phase.kind == SessionPhase::Case::failed && phase.error && hasDocument) {
        layout.banner = Banner::error;
    }
    layout.findBar = parts.find.findBarVisible.get();
    // While a document is shown, loading leaves it in place under the capsule; without one, the
    // same phase gives Content::opening.
    layout.loadingCapsule = hasDocument && phase.kind == SessionPhase::Case::loading;
    layout.countFooter = layout.content == Content::readingPage && !parts.focusMode.get();
    return layout;
}

} // namespace tolm::reader
