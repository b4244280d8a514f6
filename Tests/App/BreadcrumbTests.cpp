/*
 * Tests the breadcrumb in two layers. The path tests need no window: they turn rows of pieces into
 * short strings and compare them, and check how names become display text and menu labels. The
 * action tests open a window from the shared fixture, build the file actions from its parts, and
 * look at what reached the clipboard, the display and the sidebar state.
 */
#include "App/BreadcrumbFileActions.hpp"
#include "App/BreadcrumbPath.hpp"
#include "App/MenuLabel.hpp"
#include "Session/DocumentOpener.hpp"
#include "Session/SidebarState.hpp"
#include "Session/WindowFixture.hpp"

#include <glib.h>
#include <gtest/gtest.h>

namespace tolm::app {
namespace {

using Kind = BreadcrumbPiece::Kind;
using Segment = session::BreadcrumbSegment;

// A row written as its kinds, with the title of each segment it shows:
// "folder:w", ">", "…", "file:a.md".
std::string describe(const BreadcrumbPath::Row& row)
{
    std::string text;
    for (const auto& piece : row) {
        // A space goes between pieces only, so a row has none at either end.
        if (!text.empty()) {
            text += ' ';
        }
        switch (piece.kind) {
        // Only folder and file pieces have their segment read; chevrons and the ellipsis are
        // written without touching it.
        case Kind::folderButton: text += "folder:" + piece.segment->title; break;
        case Kind::fileMenu: text += "file:" + piece.segment->title; break;
        case Kind::chevron: text += ">"; break;
        case Kind::ellipsis: text += "…"; break;
        }
    }
    return text;
}

// Keeps the order in which the alternatives come, so the comparisons below check the order as well
// as the content.
std::vector<std::string> alternativesOf(std::vector<Segment> segments)
{
    std::vector<std::string> rows;
    for (const auto& row : BreadcrumbPath::alternatives(segments)) {
        rows.push_back(describe(row));
    }
    return rows;
}

TEST(BreadcrumbPathTest, AlternativesGoFromTheFullPathToTheFileAlone)
{
    const Segment w{"w", "/w", Segment::Kind::workspaceFolder};
    const Segment docs{"docs", "/w/docs", Segment::Kind::directory};
    const Segment deep{"deep", "/w/docs/deep", Segment::Kind::directory};
    const Segment file{"a.md", "/w/docs/deep/a.md", Segment::Kind::file};
    const Segment loose{"x.md", "/elsewhere/x.md", Segment::Kind::file};
    struct Case {
        const char* name;
        std::vector<Segment> segments;
        std::vector<std::string> expected;
    };
    // The rows run from longest to shortest. One ellipsis stands for everything between the first
    // folder and the file, so the paths with one and with two inner directories shorten to the
    // same second row.
    const std::vector<Case> cases{
        {"no document: the badge", {}, {}},
        {"single file or outside every folder", {loose}, {"file:x.md"}},
        // The shortened form would be wider than the full one.
        {"folder and file", {w, file}, {"folder:w > file:a.md", "file:a.md"}},
        {"folder, directory, file",
         {w, docs, file},
         {"folder:w > folder:docs > file:a.md", "folder:w > … > file:a.md", "file:a.md"}},
        {"deep path",
         {w, docs, deep, file},
         {"folder:w > folder:docs > folder:deep > file:a.md", "folder:w > … > file:a.md", "file:a.md"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(alternativesOf(c.segments), c.expected);
    }
}

TEST(BreadcrumbPathTest, NamesReadAsTextWhateverTheirBytes)
{
    EXPECT_EQ(BreadcrumbPath::displayName("100% <b>a_b</b>.md"), "100% <b>a_b</b>.md");
    // The bytes FF and FE never occur in valid UTF-8. The test asks only that the result is valid
    // and keeps the readable part, and leaves open what replaces them.
    const std::string shown = BreadcrumbPath::displayName("bad\xff\xfe.md");
    EXPECT_TRUE(g_utf8_validate(shown.c_str(), static_cast<gssize>(shown.size()), nullptr));
    EXPECT_NE(shown.find("bad"), std::string::npos);
    // In a GTK label with mnemonics a single underscore marks the next letter as a shortcut, and a
    // doubled one shows as an underscore.
    EXPECT_EQ(menuLabel("a_b_.md"), "a__b__.md");
    EXPECT_EQ(menuLabel("%s %d"), "%s %d");
}

class BreadcrumbFileActionsTest : public session::WindowFixture {
protected:
    // Opens a window with a document from a folder the window knows. The root is registered before
    // the file is opened, and the loads must finish before the session's document is read.
    Window& windowOnFolderDocument()
    {
        auto& window = openWindow();
        window.folderServices->roots.push_back(files.path());
        window.session->documentOpener().openDocument(files.write("docs/a.md", "# A\n"), true, std::nullopt, false, "sidebar");
        finishLoads();
        EXPECT_TRUE(window.session->document.get());
        // Taken from the session rather than from the path written above, so the tests compare
        // with the location the session itself holds.
        document = window.session->document.get()->url;
        return window;
    }

    static BreadcrumbFileActions actionsOf(Window& window)
    {
        auto& s = *window.session;
        return {s.document, s.sidebarState(), s.folderServices(), s.documentOpener(), *window.commands, window.display};
    }

    std::filesystem::path document;
};

TEST_F(BreadcrumbFileActionsTest, WithoutADocumentNothingRuns)
{
    auto& window = openWindow();
    BreadcrumbFileActions actions = actionsOf(window);
    EXPECT_FALSE(actions.canShowCurrentFile());
    actions.copyFilePath();
    // The clipboard holds no text at all, which differs from a copied empty string.
    EXPECT_FALSE(clipboard.text);
    actions.reveal("/nowhere/x.md");
    EXPECT_TRUE(window.display.revealed.empty());
}

TEST_F(BreadcrumbFileActionsTest, FileActionsWorkOnlyOnFilesTheWindowKnows)
{
    auto& window = windowOnFolderDocument();
    BreadcrumbFileActions actions = actionsOf(window);
    actions.copyFilePath();
    EXPECT_EQ(clipboard.text, document.string());
    // This path is not the open document, so the request is dropped without reaching the display;
    // the same call with the document's path goes through below.
    actions.reveal("/nowhere/x.md");
    EXPECT_TRUE(window.display.revealed.empty());
    actions.reveal(document);
    EXPECT_EQ(window.display.revealed, std::vector<std::filesystem::path>{document});
}

TEST_F(BreadcrumbFileActionsTest, ShowingTheFileNeedsItInTheSidebarsTree)
{
    auto& window = windowOnFolderDocument();
    BreadcrumbFileActions actions = actionsOf(window);
    // An open document is not enough: no tree lists it yet.
    EXPECT_FALSE(actions.canShowCurrentFile());

    // The file sits directly under the root node although it was written in docs/, so this tree
    // does not mirror the disk; the path is what ties the node to the document.
    workspace::FileNode tree{"root", files.path().string(), true, {{"a.md", document.string(), false, {}}}};
    window.folderServices->tree = tree;
    window.folders.treeFiles.insert(document.string());
    // Hidden on purpose, so that the check after showCurrentFile proves that the call brings the
    // sidebar back.
    window.session->sidebarState().showSidebar.set(false);
    // The same actions object now answers differently, so it consults the window's state at each
    // call instead of keeping what it saw when made.
    EXPECT_TRUE(actions.canShowCurrentFile());
    actions.showCurrentFile();
    EXPECT_TRUE(window.session->sidebarState().showSidebar.get());
    EXPECT_EQ(window.session->sidebarState().selectedFilePath.get(), document.string());
}

} // namespace
} // namespace tolm::app
