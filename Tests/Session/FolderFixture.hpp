#pragma once

#include "Session/FolderListing.hpp"
#include "SessionFixture.hpp"
#include "Support/FakeFolderPanels.hpp"
#include "Workspace/ListedFolder.hpp"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace tolm::session {

// A session whose folders are real folders of a temporary directory, listed,
// scanned and restored for real; panels are only noted.
class FolderFixture : public SessionFixture {
protected:
    void SetUp() override
    {
        SessionFixture::SetUp();
        listFoldersForReal();
        session().folderPanels = &panels;
    }

    WorkspaceFolders& folderList() { return *workspaceFolders; }
    const std::vector<std::shared_ptr<workspace::ListedFolder>>& listed()
    {
        return session().folderListing().folders.get();
    }

    // Opens the folder and lets its scan and the load it starts finish.
    void openFolderAndScan(const std::filesystem::path& folder, std::string_view source = "dialog")
    {
        folderList().openFolder(folder, source);
        scheduler.runAllBackgroundJobs();
    }

    // The last usage event that begins with `prefix`, or "".
    std::string lastUsage(std::string_view prefix) const
    {
        for (auto event = usage.events.rbegin(); event != usage.events.rend(); ++event) {
            if (event->starts_with(prefix)) return *event;
        }
        return "";
    }

    void makeDirty()
    {
        OpenDocument edited = *session().document.get();
        edited.draft = "changed";
        edited.isDirty = true;
        session().document.set(edited);
    }

    test::FakeFolderPanels panels;
};

} // namespace tolm::session
