/*
 * Checks the sidebar's wording and the search panel's status line as plain functions, with no
 * window or session. Most tests are tables whose rows give the inputs and the exact text expected,
 * and a failing row is identified by its path, label or query. The strings are compared whole, so
 * a change of wording must be made here too.
 */
#include "Workspace/SidebarTexts.hpp"
#include "Workspace/WorkspaceSearchStatus.hpp"

#include <gtest/gtest.h>

namespace tolm::workspace {
namespace {

using rendering::RecentFileAccess;
namespace T = SidebarTexts;

// The containing folder is the last part of the parent path. A file directly under the root has no
// such name, which leaves an empty part and two dots in a row: "sidebar.file..x.md".
TEST(SidebarTextsTest, RowIdentifiersJoinKindContainingFolderAndName)
{
    EXPECT_EQ(T::rowIdentifier("x.md", "/a/notes/x.md", "file"), "sidebar.file.notes.x.md");
    EXPECT_EQ(T::rowIdentifier("sub", "/a/notes/sub", "folder"), "sidebar.folder.notes.sub");
    EXPECT_EQ(T::rowIdentifier("x.md", "/x.md", "file"), "sidebar.file..x.md");
    EXPECT_EQ(T::recentRowIdentifier("/home/me/Notes", "Notes"), "sidebar.recent.me.Notes");
}

// One open folder gives its name, several give "Folders" with one path per line. Without folders
// the document's name is used only if the flag is true; the last case passes a path with false and
// still gets the application title.
TEST(SidebarTextsTest, HeaderTitleFollowsWhatTheWindowHolds)
{
    EXPECT_EQ(T::headerTitle({"/w/one"}, false, std::nullopt), (T::HeaderTitle{"one", "/w/one"}));
    EXPECT_EQ(T::headerTitle({"/w/one", "/v/two"}, false, std::nullopt), (T::HeaderTitle{"Folders", "/w/one\n/v/two"}));
    EXPECT_EQ(T::headerTitle({}, true, "/d/a.md"), (T::HeaderTitle{"a.md", "/d/a.md"}));
    EXPECT_EQ(T::headerTitle({}, true, std::nullopt), (T::HeaderTitle{"Tolm Markdown", "Tolm Markdown"}));
    EXPECT_EQ(T::headerTitle({}, false, "/d/a.md"), (T::HeaderTitle{"Tolm Markdown", "Tolm Markdown"}));
}

// With one folder open, the subtitle is the path below the base, or the base's own name for a file
// directly in it. With several, the base's name leads, as in "notes/a". If two bases share a name,
// that name cannot tell them apart, so the full path is used. A file outside the base has no
// subtitle.
TEST(SidebarTextsTest, ResultSubtitlesNameFoldersAndTellSameNamedBasesApart)
{
    struct Case {
        std::string path;
        std::filesystem::path base;
        std::vector<std::filesystem::path> folders;
        std::optional<std::string> subtitle;
    };
    const std::vector<Case> cases{
        {"/w/notes/a/b/x.md", "/w/notes", {"/w/notes"}, "a/b"},
        {"/w/notes/x.md", "/w/notes", {"/w/notes"}, "notes"},
        {"/w/notes/a/x.md", "/w/notes", {"/w/notes", "/v/docs"}, "notes/a"},
        {"/w/notes/x.md", "/w/notes", {"/w/notes", "/v/notes"}, "/w/notes"},
        {"/w/notes/a/x.md", "/w/notes", {"/w/notes", "/v/notes"}, "/w/notes/a"},
        {"/elsewhere/x.md", "/w/notes", {"/w/notes"}, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(T::filteredFileSubtitle(c.path, c.base, c.folders), c.subtitle) << c.path;
    }
}

TEST(SidebarTextsTest, RecentRowsShowTheirState)
{
    struct Case {
        bool isDirectory;
        std::optional<RecentFileAccess> state;
        std::optional<std::string> hint;
        std::optional<std::string> subtitle;
        bool problem;
        std::string label;
        std::string action;
    };
    // An unknown state reads like a ready one without a hint: no subtitle, no problem, "Open". For
    // a missing entry the flag picks "Moved or deleted" or "Can't open". The spoken label repeats
    // the subtitle, in lower case for problems.
    const std::vector<Case> cases{
        {false, std::nullopt, std::nullopt, std::nullopt, false, "n, recent file", "Open"},
        {false, RecentFileAccess::ready("/p", false), "docs", "docs", false, "n, recent file, docs", "Open"},
        {true, RecentFileAccess::needsPermission("/p"), std::nullopt, "Needs access", true,
         "n, recent folder, needs access", "Choose Folder"},
        {false, RecentFileAccess::needsPermission("/p"), std::nullopt, "Needs access", true,
         "n, recent file, needs access", "Choose File"},
        {false, RecentFileAccess::missing("/p", true), std::nullopt, "Moved or deleted", true,
         "n, recent file, moved or deleted", "Locate"},
        {true, RecentFileAccess::missing("/p", false), std::nullopt, "Can't open", true,
         "n, recent folder, can't open", "Locate Folder"},
    };
    for (const Case& c : cases) {
        const auto row = T::recentRow("n", c.isDirectory, c.state, c.hint);
        EXPECT_EQ(row.subtitle, c.subtitle) << c.label;
        EXPECT_EQ(row.problem, c.problem) << c.label;
        EXPECT_EQ(row.accessibilityLabel, c.label);
        EXPECT_EQ(row.primaryAction, c.action) << c.label;
    }
}

TEST(WorkspaceSearchStatusTest, PicksTheCaseAndStatusLine)
{
    using Case = WorkspaceSearchStatus::Case;
    struct Row {
        std::string query;
        std::size_t hits;
        bool searching;
        WorkspaceSearchStatus expected;
    };
    // A query of only white space counts as empty, and length is counted in characters, not bytes:
    // "é" takes two bytes in UTF-8 but is still too short. A running search outranks the hits
    // already there, so 3 hits still read "Searching…".
    const std::vector<Row> rows{
        {"", 0, false, {Case::emptyQuery, "Search within the open folder"}},
        {" \n ", 0, false, {Case::emptyQuery, "Search within the open folder"}},
        {"é", 0, false, {Case::keepTyping, "Search within the open folder"}},
        // One character made of two code points: the search would not run, so no "No matches found".
        {"e\xCC\x81", 0, false, {Case::keepTyping, "Search within the open folder"}},
        {"ab", 0, false, {Case::noMatches, "No results"}},
        {"ab", 1, false, {Case::results, "1 results"}},
        {"ab", 80, false, {Case::results, "80 results"}},
        {"ab", 3, true, {Case::searching, "Searching…"}},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(WorkspaceSearchStatus::of(row.query, row.hits, row.searching), row.expected) << row.query;
    }
}

} // namespace
} // namespace tolm::workspace
