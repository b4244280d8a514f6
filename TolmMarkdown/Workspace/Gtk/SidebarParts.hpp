#pragma once

#include "Platform/Observable.hpp"
#include "Session/SessionPhase.hpp"
#include "Session/ShownDocument.hpp"
#include "Workspace/FileNode.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tolm::platform {
class Scheduler;
}
namespace tolm::services {
class RecentStore;
}
namespace tolm::session {
class DocumentOpener;
class FolderServices;
class RecentItems;
class SidebarState;
class WorkspaceSession;
} // namespace tolm::session

namespace tolm::workspace {

class ListedFolder;

// The parts of a window's session that the sidebar shows and acts on, too
// many for one constructor. Each outlives the sidebar.
struct SidebarParts {
    static SidebarParts of(session::WorkspaceSession& session);

    const platform::Observable<std::vector<std::shared_ptr<ListedFolder>>, platform::Notify::everySet>& folders;
    const platform::Observable<bool>& isSingleFile;
    const platform::Observable<std::optional<FileNode>>& singleFileTree;
    const platform::Observable<std::optional<std::string>>& singleFileNotice;
    const session::ShownDocument& document;
    const platform::Observable<session::SessionPhase>& phase;
    const platform::Observable<bool>& focusMode;
    session::SidebarState& state;
    session::RecentItems& recentItems;
    const services::RecentStore& recents;
    session::FolderServices& folderServices;
    session::DocumentOpener& opener;
    platform::Scheduler& scheduler;
};

} // namespace tolm::workspace
