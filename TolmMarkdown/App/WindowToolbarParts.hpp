#pragma once

#include "Platform/Observable.hpp"
#include "Session/NavigationHistory.hpp"
#include "Session/ShownDocument.hpp"

namespace tolm::session {
class DocumentOpener;
class FindAndReplace;
class FolderListing;
class FolderServices;
class ReadingPosition;
class SidebarState;
class SourceEditing;
class WorkspaceSession;
} // namespace tolm::session

namespace tolm::app {

// The parts of a main window's session that its toolbar shows and acts on.
struct WindowToolbarParts {
    static WindowToolbarParts of(session::WorkspaceSession& session);

    const session::ShownDocument& document;
    const platform::Observable<session::NavigationHistory>& history;
    const platform::Observable<bool>& focusMode;
    const session::FolderListing& listing;
    session::SidebarState& sidebar;
    session::FindAndReplace& find;
    session::SourceEditing& editing;
    const session::ReadingPosition& reading;
    // The path bar's file actions reach the listed trees and copy the path.
    const session::FolderServices& folders;
    session::DocumentOpener& opener;
};

} // namespace tolm::app
