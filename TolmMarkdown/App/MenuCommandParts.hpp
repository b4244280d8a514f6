#pragma once

#include "Platform/Observable.hpp"
#include "Session/NavigationHistory.hpp"
#include "Session/SessionAlert.hpp"
#include "Session/ShownDocument.hpp"

#include <optional>

namespace tolm::session {
class DocumentOpener;
class DocumentSaving;
class EditingPreview;
class FindAndReplace;
class FolderSearch;
class FolderServices;
class RecentItems;
class SourceEditing;
} // namespace tolm::session

namespace tolm::app {

// The parts of a main window's session that its menu commands read and run.
struct MenuCommandParts {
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
};

} // namespace tolm::app
