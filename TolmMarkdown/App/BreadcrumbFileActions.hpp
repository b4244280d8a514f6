#pragma once

#include "Session/ShownDocument.hpp"

#include <filesystem>

namespace tolm::session {
class DocumentOpener;
class FolderServices;
class SidebarState;
class WindowCommands;
class WindowDisplay;
} // namespace tolm::session

namespace tolm::app {

// The file menu of the path bar: show the document in the sidebar, reveal a
// file in the file manager, copy the document's path. Each does nothing
// when its precondition fails. Main thread only.
class BreadcrumbFileActions {
public:
    BreadcrumbFileActions(const session::ShownDocument& document, const session::SidebarState& sidebar,
                          const session::FolderServices& folders, session::DocumentOpener& opener,
                          session::WindowCommands& commands, session::WindowDisplay& display);

    // Only a document the sidebar's current tree holds can be shown there.
    bool canShowCurrentFile() const;
    void showCurrentFile();
    // Only a file this window knows (the document, or inside a listed folder).
    void reveal(const std::filesystem::path& url);
    void copyFilePath();

private:
    const session::ShownDocument& document_;
    const session::SidebarState& sidebar_;
    const session::FolderServices& folders_;
    session::DocumentOpener& opener_;
    session::WindowCommands& commands_;
    session::WindowDisplay& display_;
};

} // namespace tolm::app
