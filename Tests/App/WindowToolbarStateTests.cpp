/*
 * Checks the toolbar state that is computed from a window's session: which items exist, which are
 * enabled or highlighted, and what their texts say. The expected states build on one another, from
 * an empty window to reading to editing, and a case changes only the fields it is about. The state
 * is a plain value computed anew for each check, so nothing has to be refreshed between a change
 * and the comparison. The last test goes the other way and switches the session's mode through the
 * toolbar.
 */
#include "App/WindowToolbarState.hpp"
#include "Session/DocumentOpener.hpp"
#include "Session/FindAndReplace.hpp"
#include "Session/FolderListing.hpp"
#include "Session/ReadingPosition.hpp"
#include "Session/SidebarState.hpp"
#include "Session/SourceEditing.hpp"
#include "Session/WindowFixture.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace tolm::app {

// GoogleTest finds this by the namespace of the argument's type, so it must stay outside the
// unnamed namespace below. Without it a failed comparison would print raw bytes. Neighbouring
// flags print as digits: an empty window starts with "{toggle 011 Hide Sidebar/Shown".
void PrintTo(const WindowToolbarState& s, std::ostream* out)
{
    *out << "{toggle " << s.hasSidebarToggle << s.sidebarToggleEnabled << s.sidebarToggleActive << " "
         << s.sidebarToggleTitle << "/" << s.sidebarToggleValue << ", back " << s.backEnabled << ", forward "
         << s.forwardEnabled << ", find " << s.findEnabled << s.findActive << ", read/edit " << s.readEditEnabled
         << s.isEditing << " " << s.readEditHelp << ", contents " << s.contentsEnabled << s.contentsActive << "}";
}

namespace {

class WindowToolbarStateTest : public session::WindowFixture {
public:
    // Returns once the document is loaded. If it is not, the ASSERT leaves this helper only, and
    // the comparison in the test fails too.
    void openAndFinish(Window& window, const char* name = "Doc.md")
    {
        window.session->documentOpener().openDocument(files.write(name, "# Doc\n\nText.\n"), true, std::nullopt, false,
                                                      "sidebar");
        finishLoads();
        ASSERT_TRUE(window.session->document.get());
    }

    static WindowToolbarState stateOf(Window& window)
    {
        return WindowToolbarState::of(WindowToolbarParts::of(*window.session));
    }
};

// The state of a window with nothing listed and nothing open.
WindowToolbarState empty()
{
    // Fields that are not named here keep their defaults. The toggle counts as enabled and active
    // even though hasSidebarToggle is not set, so a case that shows the toggle has to set that
    // flag itself.
    WindowToolbarState state;
    state.sidebarToggleEnabled = true;
    state.sidebarToggleActive = true;
    state.sidebarToggleTitle = "Hide Sidebar";
    state.sidebarToggleValue = "Shown";
    state.readEditHelp = "Read";
    return state;
}

WindowToolbarState reading()
{
    // Back and forward stay off: a window's first document has no history on either side.
    auto state = empty();
    state.findEnabled = true;
    state.readEditEnabled = true;
    state.contentsEnabled = true;
    return state;
}

WindowToolbarState editing()
{
    auto state = reading();
    state.isEditing = true;
    // The help text follows the mode that is shown, so it changes together with isEditing.
    state.readEditHelp = "Edit";
    return state;
}

TEST_F(WindowToolbarStateTest, ItemsFollowTheWindowsState)
{
    struct Case {
        const char* name;
        std::function<void(WindowToolbarStateTest&, Window&)> arrange;
        // A function and not a value, so that the shared states above can be named directly and
        // the others changed in a lambda.
        std::function<WindowToolbarState()> expected;
    };
    const std::vector<Case> cases{
        {"no document, no folder", [](auto&, Window&) {}, empty},
        {"single file, sidebar off",
         [](auto&, Window& w) {
             // Single-file mode is what brings the toggle into the toolbar. With the panel off,
             // the title names the action and the value names the present state.
             w.session->folderListing().isSingleFile.set(true);
             w.session->sidebarState().showSidebar.set(false);
         },
         [] {
             auto state = empty();
             state.hasSidebarToggle = true;
             state.sidebarToggleActive = false;
             state.sidebarToggleTitle = "Show Sidebar";
             state.sidebarToggleValue = "Hidden";
             return state;
         }},
        {"reading, outline off",
         [](WindowToolbarStateTest& t, Window& w) {
             // Set explicitly in the cases that open a document, so the contents highlight does
             // not depend on the setting's default.
             w.session->readingPosition().showOutline.set(false);
             t.openAndFinish(w);
         },
         reading},
        {"reading, outline on",
         [](WindowToolbarStateTest& t, Window& w) {
             w.session->readingPosition().showOutline.set(true);
             t.openAndFinish(w);
         },
         [] {
             auto state = reading();
             state.contentsActive = true;
             return state;
         }},
        {"outline on without a document is not highlighted",
         [](auto&, Window& w) { w.session->readingPosition().showOutline.set(true); }, empty},
        {"find bar shown",
         [](WindowToolbarStateTest& t, Window& w) {
             w.session->readingPosition().showOutline.set(false);
             t.openAndFinish(w);
             w.session->findAndReplace().showFindBar();
         },
         [] {
             auto state = reading();
             state.findActive = true;
             return state;
         }},
        {"editing",
         [](WindowToolbarStateTest& t, Window& w) {
             w.session->readingPosition().showOutline.set(false);
             t.openAndFinish(w);
             w.session->sourceEditing().toggleEditing();
         },
         editing},
        {"external change shows editing",
         [](WindowToolbarStateTest& t, Window& w) {
             w.session->readingPosition().showOutline.set(false);
             t.openAndFinish(w);
             // The state is set directly, with no file changed on disk. The editor is still on
             // screen in that state, so the toolbar must look as it does while editing.
             w.session->sourceEditing().interaction.set(session::DocumentInteraction::externalChange);
         },
         editing},
        {"focus mode with a folder listed",
         [](WindowToolbarStateTest& t, Window& w) {
             w.session->readingPosition().showOutline.set(true);
             t.openAndFinish(w);
             // Makes the toggle present, so the case can show that focus mode disables it without
             // removing it.
             w.session->folderListing().isSingleFile.set(true);
             w.commands->toggleFocusMode();
         },
         [] {
             // The outline setting is on, but contentsActive stays off as in plain reading: in
             // focus mode the column is not on screen.
             auto state = reading();
             state.hasSidebarToggle = true;
             state.sidebarToggleEnabled = false;
             state.sidebarToggleActive = false;
             state.sidebarToggleTitle = "Show Sidebar";
             state.sidebarToggleValue = "Hidden";
             state.contentsEnabled = false;
             return state;
         }},
    };
    launch();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own window, because the settings made by arrange would otherwise show
        // up in the next one.
        auto& window = openWindow();
        c.arrange(*this, window);
        EXPECT_EQ(stateOf(window), c.expected());
    }
}

TEST_F(WindowToolbarStateTest, BackAndForwardFollowTheHistory)
{
    auto& window = openWindow();
    openAndFinish(window, "One.md");
    // The first document has nothing before it, so opening it alone must not enable back.
    EXPECT_FALSE(stateOf(window).backEnabled);
    openAndFinish(window, "Two.md");
    EXPECT_TRUE(stateOf(window).backEnabled);
    EXPECT_FALSE(stateOf(window).forwardEnabled);
    window.commands->goBack();
    // The step back has to finish loading before the state is read. Then One.md is shown again,
    // with Two.md ahead of it.
    finishLoads();
    EXPECT_FALSE(stateOf(window).backEnabled);
    EXPECT_TRUE(stateOf(window).forwardEnabled);
}

TEST_F(WindowToolbarStateTest, ChoosingTheModeShownDoesNothingAndTheOtherSwitchesOnce)
{
    using session::DocumentInteraction;
    auto& window = openWindow();
    openAndFinish(window);
    auto& editing = window.session->sourceEditing();

    // The session only offers a toggle, so a choice must be compared with the mode shown first.
    // Passing it on blindly would start editing here.
    WindowToolbarState::chooseEditing(editing, false);
    EXPECT_EQ(editing.interaction.get(), DocumentInteraction::reading);
    WindowToolbarState::chooseEditing(editing, true);
    EXPECT_EQ(editing.interaction.get(), DocumentInteraction::editing);
    // Choosing Edit a second time must not toggle back to reading.
    WindowToolbarState::chooseEditing(editing, true);
    EXPECT_EQ(editing.interaction.get(), DocumentInteraction::editing);

    // An external change shows the editor: Edit is the mode shown, Read leaves it.
    editing.interaction.set(DocumentInteraction::externalChange);
    WindowToolbarState::chooseEditing(editing, true);
    // The exact state is compared, since replacing it with plain editing would lose the fact that
    // the file changed outside.
    EXPECT_EQ(editing.interaction.get(), DocumentInteraction::externalChange);
    WindowToolbarState::chooseEditing(editing, false);
    // Asks only that the editor is left, not which reading state follows.
    EXPECT_FALSE(session::isEditingLike(editing.interaction.get()));
}

} // namespace
} // namespace tolm::app
