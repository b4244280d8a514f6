#include "Reader/ReaderScreenLayout.hpp"

#include "Rendering/TextTrimming.hpp"
#include "Session/DocumentWatching.hpp"
#include "Session/EditingPreview.hpp"
#include "Session/FindAndReplace.hpp"
#include "Session/SourceEditing.hpp"
#include "Session/WorkspaceSession.hpp"

namespace tolm::reader {
namespace {

using Content = ReaderScreenLayout::Content;
using session::DocumentInteraction;
using session::SessionPhase;

Content contentOf(const session::WorkspaceSession& session)
{
    const auto& document = session.document.get();
    const SessionPhase& phase = session.phase.get();
    if (!document) {
        if (phase.kind == SessionPhase::Case::failed && phase.error) {
            return Content::errorScreen;
        }
        return phase.kind == SessionPhase::Case::loading ? Content::opening : Content::startScreen;
    }
    const DocumentInteraction interaction = session.sourceEditing().interaction.get();
    if (interaction == DocumentInteraction::externalChange && session.documentWatching().showingExternalChanges.get()) {
        return Content::diff;
    }
    if (interaction == DocumentInteraction::editing) {
        return session.editingPreview().showEditingPreview.get() ? Content::editorWithPreview : Content::editor;
    }
    if (interaction == DocumentInteraction::externalChange) {
        return Content::editor;
    }
    return rendering::trimmedWhitespace(document->source).empty() ? Content::emptyDocument : Content::readingPage;
}

} // namespace

ReaderScreenLayout ReaderScreenLayout::of(const session::WorkspaceSession& session)
{
    const bool hasDocument = session.document.get().has_value();
    const SessionPhase& phase = session.phase.get();
    ReaderScreenLayout layout;
    layout.content = contentOf(session);
    if (session.documentWatching().diskNotice.get()) {
        layout.banner = Banner::disk;
    } else if (phase.kind == SessionPhase::Case::failed && phase.error && hasDocument) {
        layout.banner = Banner::error;
    }
    layout.findBar = session.findAndReplace().findBarVisible.get();
    layout.loadingCapsule = hasDocument && phase.kind == SessionPhase::Case::loading;
    layout.countFooter = layout.content == Content::readingPage && !session.focusMode.get();
    return layout;
}

} // namespace tolm::reader
