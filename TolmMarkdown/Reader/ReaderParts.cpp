/*
 * Gathers references to the parts of one session, so that the reading area can take them as a
 * single argument.
 */
#include "Reader/ReaderParts.hpp"

#include "Session/WorkspaceSession.hpp"

namespace tolm::reader {

ReaderParts ReaderParts::of(session::WorkspaceSession& session)
{
    // The initializers must keep the order in which the struct declares its members, and a
    // reference left out would not compile.
    return {
        .document = session.document,
        .phase = session.phase,
        .focusMode = session.focusMode,
        .find = session.findAndReplace(),
        .editing = session.sourceEditing(),
        .watching = session.documentWatching(),
        .preview = session.editingPreview(),
        .position = session.readingPosition(),
        .links = session.internalLinks(),
        .listing = session.folderListing(),
        .folders = session.folderServices(),
        .preferences = session.services().preferences,
        .usage = session.services().usage,
    };
}

} // namespace tolm::reader
