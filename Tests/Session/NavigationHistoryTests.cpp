/*
 * Tests the history as a plain value. A visit pushes the current location on the back stack and
 * clears the forward one, going back or forward moves the current one between them, and
 * removeLocations prunes both stacks and the current location. The last element of a stack is the
 * next to be returned.
 */
#include "Support/TemporaryFolder.hpp"
#include "Rendering/PathHelpers.hpp"
#include "Session/NavigationHistory.hpp"

#include <gtest/gtest.h>

#include <filesystem>

namespace tolm::session {
namespace {

HistoryLocation at(std::string path, std::optional<std::string> anchor = std::nullopt)
{
    return {std::move(path), std::move(anchor)};
}

TEST(NavigationHistory, VisitsPushOnlyNewLocations)
{
    NavigationHistory history;
    history.visit("/A", std::nullopt);
    history.visit("/B", std::nullopt);
    history.goBack();
    history.visit("/A", std::nullopt);  // the current one: forward stays
    EXPECT_EQ(history.backStack.size(), 0u);
    EXPECT_EQ(history.forwardStack, std::vector{at("/B")});

    // The same path with another anchor is a new location: /A is pushed and /B is lost from the
    // forward stack.
    history.visit("/A", "intro");
    EXPECT_EQ(history.backStack, std::vector{at("/A")});
    EXPECT_EQ(history.current, at("/A", "intro"));
    EXPECT_TRUE(history.forwardStack.empty());
}

TEST(NavigationHistory, BackAndForwardMoveBetweenTheStacks)
{
    NavigationHistory history;
    for (const char* path : {"/A", "/B", "/C"}) history.visit(path, std::nullopt);
    EXPECT_EQ(history.goBack(), at("/B"));
    EXPECT_EQ(history.goBack(), at("/A"));
    EXPECT_TRUE(history.backStack.empty());
    EXPECT_EQ(history.forwardStack, (std::vector{at("/C"), at("/B")}));

    const NavigationHistory before = history;
    // Nothing to go back to: the result is empty and the current location stays.
    EXPECT_EQ(history.goBack(), std::nullopt);
    EXPECT_EQ(history, before);

    EXPECT_EQ(history.goForward(), at("/B"));
    // /B is current and /C still ahead; the visit pushes /B and drops /C.
    history.visit("/D", std::nullopt);
    EXPECT_EQ(history.backStack, (std::vector{at("/A"), at("/B")}));
    EXPECT_TRUE(history.forwardStack.empty());
}

TEST(NavigationHistory, HasNoUpperBound)
{
    NavigationHistory history;
    for (int i = 0; i < 1000; ++i) history.visit("/doc" + std::to_string(i) + ".md", std::nullopt);
    // The thousandth visit is the current location and not on the stack.
    EXPECT_EQ(history.backStack.size(), 999u);
}

TEST(NavigationHistory, RemovingAFolderPrunesEveryLocationInsideIt)
{
    tolm::test::TemporaryFolder temporary;
    const auto root = temporary.path();
    const std::string w = (root / "w").string();
    const std::string x = (root / "x").string();
    temporary.makeFolder("w/sub");
    temporary.makeFolder("x");
    temporary.makeFolder("wx");
    // x/link leads into w/sub, so x/link/e.md goes too, while wx merely begins with the same
    // letter as w and stays.
    std::filesystem::create_directory_symlink(root / "w" / "sub", root / "x" / "link");

    NavigationHistory history;
    history.backStack = {at(w + "/a.md"), at(x + "/b.md"), at(w + "/sub/c.md"), at(w), at((root / "wx/d.md").string())};
    history.forwardStack = {at(x + "/link/e.md"), at(x + "/f.md")};
    history.current = at(w + "/g.md", "top");

    history.removeLocations([&](const std::string& path) { return tolm::rendering::isInsideFolder(path, root / "w"); });
    EXPECT_EQ(history.backStack, (std::vector{at(x + "/b.md"), at((root / "wx/d.md").string())}));
    EXPECT_EQ(history.forwardStack, std::vector{at(x + "/f.md")});
    EXPECT_EQ(history.current, std::nullopt);
    EXPECT_EQ(history.goBack(), std::nullopt);  // headless: the back stack waits for the next visit

    // With no current location there is nothing to push, so the back stack keeps its two entries.
    history.visit(x + "/h.md", std::nullopt);
    EXPECT_EQ(history.backStack.size(), 2u);
    EXPECT_EQ(history.goBack(), at((root / "wx/d.md").string()));
}

} // namespace
} // namespace tolm::session
