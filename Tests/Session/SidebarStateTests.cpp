/*
 * Exercises the sidebar against real files in a temporary folder: filtering, which paths count as
 * listed, expanding and selecting folders, breadcrumbs and row identifiers. A test writes its
 * files first and then opens and scans the folder, because the sidebar answers from the scanned
 * tree. Two scopes matter throughout: the current tree belongs to the open document's folder,
 * while the listed files span the folders in the list.
 */
#include "FolderFixture.hpp"

#include "Session/DocumentOpener.hpp"
#include "Session/SidebarState.hpp"

#include <gtest/gtest.h>

namespace tolm::session {
namespace {

namespace fs = std::filesystem;
using Kind = BreadcrumbSegment::Kind;
using workspace::FileNode;

class SidebarStateTest : public FolderFixture {
protected:
    // Sets the query on the session and then filters the tree of the first listed folder. The tree
    // is dereferenced unchecked, so a folder must be open and its scan finished before the call.
    // The query stays set afterwards.
    std::vector<std::string> filteredNames(const std::string& query)
    {
        session().sidebarState().sidebarQuery.set(query);
        std::vector<std::string> names;
        for (const FileNode& file : session().sidebarState().filteredFiles(*listed()[0]->tree.get())) names.push_back(file.name);
        return names;
    }
};

TEST_F(SidebarStateTest, TheFilterMatchesFileNamesIgnoringCaseAndDiacritics)
{
    write("w/README.md");
    write("w/Ready.markdown");
    write("w/read/other.md");
    write("w/Résumé.md");
    openFolderAndScan(files.path() / "w");
    // A query of only whitespace filters nothing. Files from subfolders are included: other.md
    // lies in the folder read.
    EXPECT_EQ(filteredNames(" \n "), (std::vector<std::string>{"other.md", "README.md", "Ready.markdown", "Résumé.md"}));
    // The folder name read does not make other.md match, since only the file's own name is
    // compared.
    EXPECT_EQ(filteredNames("read"), (std::vector<std::string>{"README.md", "Ready.markdown"}));
    EXPECT_EQ(filteredNames("RESUME"), std::vector<std::string>{"Résumé.md"});
    EXPECT_TRUE(filteredNames("zzz").empty());
}

// The sidebar's rows stay choosable when no document is open (after a failed
// open) and across listed folders, where the current tree is another's.
TEST_F(SidebarStateTest, EveryListedFileIsChoosableWithOrWithoutADocument)
{
    const fs::path a = write("w/a.md", "# A\n");
    const fs::path other = write("x/sub/other.md", "# Other\n");
    const fs::path gone = write("w/gone.md", "# Gone\n");
    openFolderAndScan(files.path() / "w");
    // The second folder joins the list without becoming current, so a.md from w stays the open
    // document.
    folderList().addFolder(files.path() / "x");
    scheduler.runAllBackgroundJobs();
    ASSERT_EQ(session().document.get()->url, a);
    // The current tree is that of w, so a file in x is missing from it although the sidebar lists
    // it.
    EXPECT_FALSE(session().sidebarState().currentTreeContains(other.string()));
    EXPECT_TRUE(session().sidebarState().listsFile(other.string()));

    // Deleted on disk while the scanned tree still names it. The open then fails and leaves no
    // document, which is the state the loop below needs.
    fs::remove(gone);
    session().documentOpener().openDocument(gone, true, std::nullopt, false, std::string("sidebar"));
    scheduler.runAllBackgroundJobs();
    ASSERT_FALSE(session().document.get());
    for (const fs::path& file : {a, other, gone}) {
        EXPECT_TRUE(session().sidebarState().listsFile(file.string())) << file;
    }
    // A listed folder is not a listed file, even though its path is in the tree.
    EXPECT_FALSE(session().sidebarState().listsFile((files.path() / "x" / "sub").string()));
    EXPECT_FALSE(session().sidebarState().listsFile((files.path() / "elsewhere.md").string()));
}

TEST_F(SidebarStateTest, ExpandingAncestorsAddsTheFoldersBetweenRootAndFile)
{
    write("w/a.md");
    const fs::path w = files.makeFolder("w");
    openFolderAndScan(w);
    int notified = 0;
    session().sidebarState().expandedPaths.signalChanged().connect([&](const auto&) { ++notified; });
    // top.md lies directly in the root, so there is no folder between them and nothing is added.
    // The paths passed here are not written to disk; the path alone decides which folders are
    // expanded.
    session().sidebarState().expandAncestors(w / "top.md");
    EXPECT_TRUE(session().sidebarState().expandedPaths.get().empty());
    session().sidebarState().expandAncestors(w / "x/y/z/deep.md");
    EXPECT_EQ(session().sidebarState().expandedPaths.get(),
              (std::set<std::string>{(w / "x").string(), (w / "x/y").string(), (w / "x/y/z").string()}));
    session().sidebarState().expandAncestors(w / "x/y/z/deep.md");
    // Two calls for deep.md insert x, x/y and x/y/z each time, which makes 3 + 3 notifications,
    // while the set keeps three entries.
    EXPECT_EQ(notified, 6);  // each insertion tells, also of a path already there
    // A path outside the listed folder adds nothing, so the size stays at three.
    session().sidebarState().expandAncestors(files.path() / "outside/a/b.md");
    EXPECT_EQ(session().sidebarState().expandedPaths.get().size(), 3u);
}

TEST_F(SidebarStateTest, SelectingAFolderExpandsItAndSelectsItsListedFolder)
{
    const fs::path w = files.makeFolder("w");
    write("w/a/b/c.md");
    openFolderAndScan(w);
    // Hides the sidebar and selects a file beforehand, so that the checks can see both being
    // undone.
    session().sidebarState().showSidebar.set(false);
    session().sidebarState().selectedFilePath.set("x");
    session().sidebarState().selectFolderInSidebar(w / "a/b");
    // The chosen folder itself is expanded along with its ancestors, but the listed root w is not
    // added.
    EXPECT_EQ(session().sidebarState().expandedPaths.get(), (std::set<std::string>{(w / "a").string(), (w / "a/b").string()}));
    EXPECT_EQ(session().sidebarState().selectedFilePath.get(), std::nullopt);
    // The selection goes to the listed folder w and not to the subfolder a/b that was chosen.
    EXPECT_EQ(session().sidebarState().selectedFolderPath.get(), w.string());
    EXPECT_TRUE(session().sidebarState().showSidebar.get());

    session().sidebarState().showSidebar.set(false);
    // In focus mode neither a path outside the list nor a listed folder may bring the sidebar
    // back.
    session().focusMode.set(true);
    session().sidebarState().selectFolderInSidebar(files.path() / "elsewhere");
    session().sidebarState().selectFolderInSidebar(w);
    EXPECT_FALSE(session().sidebarState().showSidebar.get());
}

TEST_F(SidebarStateTest, BreadcrumbsWalkFromTheListedFolderToTheDocument)
{
    const fs::path root = files.makeFolder("root");
    const fs::path deep = write("root/a/b/doc.md", "# Doc\n");
    const fs::path top = write("root/top.md", "# Top\n");
    const fs::path lone = write("loose/lone.md", "# Lone\n");
    // Without a document there is no trail at all.
    EXPECT_TRUE(session().sidebarState().breadcrumbs().empty());
    openAndFinish(lone);
    // A document outside the listed folders gets a single segment for itself, with no folders in
    // front.
    EXPECT_EQ(session().sidebarState().breadcrumbs(), (std::vector{BreadcrumbSegment{"lone.md", lone, Kind::file}}));

    openFolderAndScan(root);
    openAndFinish(deep);
    const std::vector<BreadcrumbSegment> expected{{"root", root, Kind::workspaceFolder},
                                                  {"a", root / "a", Kind::directory},
                                                  {"b", root / "a/b", Kind::directory},
                                                  {"doc.md", deep, Kind::file}};
    EXPECT_EQ(session().sidebarState().breadcrumbs(), expected);
    std::vector<std::string> ids;
    for (const auto& segment : expected) ids.push_back(segment.id());
    // An id joins the kind's raw value and the full path, so segments with equal names in
    // different folders stay distinct.
    EXPECT_EQ(ids, (std::vector<std::string>{"workspaceFolder:" + root.string(), "directory:" + (root / "a").string(),
                                             "directory:" + (root / "a/b").string(), "file:" + deep.string()}));
    openAndFinish(top);
    // A file directly in the root has no directory segment between root and file.
    EXPECT_EQ(session().sidebarState().breadcrumbs(),
              (std::vector<BreadcrumbSegment>{{"root", root, Kind::workspaceFolder}, {"top.md", top, Kind::file}}));
    EXPECT_TRUE(session().sidebarState().currentTreeContains(top.string()));
    // The current tree answers for files only, so a folder inside it is not contained.
    EXPECT_FALSE(session().sidebarState().currentTreeContains((root / "a").string()));

    EXPECT_EQ(BreadcrumbSegment::kindFromRawValue("directory"), Kind::directory);
    // Raw values are matched with exact case, and an unknown one gives no kind.
    EXPECT_EQ(BreadcrumbSegment::kindFromRawValue("Directory"), std::nullopt);
}

TEST(SidebarRows, IdentifiersNameTheContainingFolderAndTheRow)
{
    // Only the nearest folder is used: /a/notes/x.md gives notes and x.md, and /a is dropped. Rows
    // with the same name under equally named folders therefore share an identifier.
    EXPECT_EQ(SidebarState::rowIdentifier({"x.md", "/a/notes/x.md", false, {}}), "sidebar.file.notes.x.md");
    EXPECT_EQ(SidebarState::rowIdentifier({"sub", "/a/notes/sub", true, {}}), "sidebar.folder.notes.sub");
    services::RecentItem recent;
    recent.displayName = "Guide.md";
    recent.path = "/home/me/docs/Guide.md";
    EXPECT_EQ(SidebarState::recentRowIdentifier(recent), "sidebar.recent.docs.Guide.md");
}

} // namespace
} // namespace tolm::session
