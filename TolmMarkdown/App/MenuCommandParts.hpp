#pragma once

#include "Platform/Observable.hpp"
#include "Session/NavigationHistory.hpp"
#include "Session/SessionAlert.hpp"
#include "Session/SessionPhase.hpp"
#include "Session/ShownDocument.hpp"

#include <optional>

namespace tolm::session {
class DocumentOpener;
class DocumentSaving;
class EditingPreview;
class FindAndReplace;
class FolderListing;
class FolderSearch;
class FolderServices;
class ReadingPosition;
class RecentItems;
class SidebarState;
class SourceEditing;
class WorkspaceSession;
} // namespace tolm::session

namespace tolm::app {

// The parts of a main window's session that its menu commands read, run and
// follow for their enabled states and titles.
struct MenuCommandParts {
    static MenuCommandParts of(session::WorkspaceSession& session);

    const session::ShownDocument& document;
    const platform::Observable<session::NavigationHistory>& history;
    const platform::Observable<bool>& focusMode;
    platform::Observable<std::optional<session::SessionAlert>>& alert;
    platform::Observable<bool>& showOnboarding;
    session::SourceEditing& editing;
    session::FindAndReplace& find;
    session::EditingPreview& preview;
    session::DocumentSaving& saving;
    session::DocumentOpener& opener;
    session::FolderServices& folders;
    session::FolderSearch& folderSearch;
    session::RecentItems& recentItems;
    // Followed only: the commands reach them through the window's commands
    // and exports.
    const platform::Observable<session::SessionPhase>& phase;
    const session::SidebarState& sidebar;
    const session::ReadingPosition& reading;
    const session::FolderListing& listing;
};

} // namespace tolm::app
