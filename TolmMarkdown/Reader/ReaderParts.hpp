#pragma once

#include "Platform/Observable.hpp"
#include "Session/SessionPhase.hpp"
#include "Session/ShownDocument.hpp"

namespace tolm::services {
class PreferenceStore;
}
namespace tolm::session {
class DocumentWatching;
class EditingPreview;
class FindAndReplace;
class FolderListing;
class FolderServices;
class InternalLinks;
class ReadingPosition;
class SourceEditing;
class UsageRecorder;
class WorkspaceSession;
} // namespace tolm::session

namespace tolm::reader {

// The parts of a window's session that the reading area shows and acts on,
// too many for one constructor. Each outlives the reading area.
struct ReaderParts {
    static ReaderParts of(session::WorkspaceSession& session);

    const session::ShownDocument& document;
    const platform::Observable<session::SessionPhase>& phase;
    const platform::Observable<bool>& focusMode;
    session::FindAndReplace& find;
    session::SourceEditing& editing;
    session::DocumentWatching& watching;
    session::EditingPreview& preview;
    session::ReadingPosition& position;
    session::InternalLinks& links;
    const session::FolderListing& listing;
    const session::FolderServices& folders;
    const services::PreferenceStore& preferences;
    session::UsageRecorder& usage;
};

} // namespace tolm::reader
