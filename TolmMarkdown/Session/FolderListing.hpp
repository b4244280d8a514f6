#pragma once

#include "Platform/Observable.hpp"
#include "Workspace/FileNode.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tolm::workspace {
class ListedFolder;
}

namespace tolm::session {

// What the window lists beside the page: its folders, or, with none, the
// open file's own folder (single-file mode) with the notice shown when that
// folder could not be listed. The window's folders set it; the sidebar, the
// path bar and the menus follow it.
class FolderListing {
public:
    template <typename T>
    using Property = platform::Observable<T>;

    FolderListing() = default;
    FolderListing(const FolderListing&) = delete;
    FolderListing& operator=(const FolderListing&) = delete;

    platform::Observable<std::vector<std::shared_ptr<workspace::ListedFolder>>, platform::Notify::everySet> folders;
    Property<bool> isSingleFile{false};
    Property<std::optional<workspace::FileNode>> singleFileTree;
    Property<std::optional<std::string>> singleFileNotice;

    // Leaves single-file mode: the flag, the file's tree and its notice go.
    void leaveSingleFile()
    {
        isSingleFile.set(false);
        singleFileTree.set(std::nullopt);
        singleFileNotice.set(std::nullopt);
    }
};

} // namespace tolm::session
