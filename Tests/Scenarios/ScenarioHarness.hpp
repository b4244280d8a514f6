#pragma once

// First: the settings folder must be in place before GTK reads it.
#include "Support/TemporaryConfigHome.hpp"

#include "App/Gtk/MainWindow.hpp"
#include "App/Gtk/TolmMarkdownApp.hpp"
#include "Support/GtkEnvironment.hpp"
#include "Support/TemporaryFolder.hpp"

#include <adwaita.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tolm::workspace {
class SidebarRowWidget;
}

namespace tolm::scenario {

using namespace std::chrono_literals;

// The real application and one of its main windows, driven as a user drives
// them: shortcuts, typing, clicks and file choosers, with the main loop spun
// until what the user would see holds (each wait has a deadline that only
// guards against a hang). Files live in a fresh folder per test.
class Scenario : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the program with `arguments` (a UI-test launch) and opens its
    // first window; SetUp starts it without the onboarding sheet.
    void launch(std::vector<std::string> arguments);
    app::TolmMarkdownApp& application() { return *app_; }
    app::MainWindow& window() { return *window_; }
    session::WorkspaceSession& session();
    // The window was closed (the application lets go of a closed window on
    // its next turn; window() is gone then).
    bool windowClosed() const;

    // A shortcut as GTK dispatches it ("<Control>s"): the first enabled
    // action bound to the keys runs; false when none took them.
    bool press(const std::string& accelerator);
    // A click on a menu item: its action runs when the item is enabled.
    bool chooseMenuItem(const std::string& detailedAction);
    // Text typed at the source editor's caret, as its key presses insert it.
    void type(const std::string& text);
    // Moves the editor's caret to a character offset.
    void placeCaret(int offset);
    int caretOffset();
    // A click on the button labelled `label` in the window (or any dialog).
    bool clickButton(const std::string& label);
    // The sidebar row titled `title` on screen, if any.
    workspace::SidebarRowWidget* sidebarRow(const std::string& title);
    // A click on the sidebar row titled `title`; false when none is on screen.
    bool clickSidebarRow(const std::string& title);
    // Waits for the window's shown file chooser and chooses `path` in it (a
    // save panel is given the whole path as its name).
    bool choose(const std::filesystem::path& path);
    // Waits for an alert named `name` ("unsaved-changes", "recent-recovery",
    // "session-alert"); null at the deadline.
    AdwMessageDialog* shownAlert(const std::string& name);
    // Waits for the alert named `name` and answers `response`.
    bool answerAlert(const std::string& name, const std::string& response);
    // Clicks the button of `response` in a shown alert.
    static bool respond(AdwMessageDialog* dialog, const std::string& response);
    // Runs what the main loop has pending now (a few turns, bounded).
    static void settle();
    // Spins the main loop until `condition` holds.
    static bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds deadline = 30s);

    // Opens a folder through Open Folder… and its chooser; waits for its rows.
    void openFolder(const std::filesystem::path& folder);
    // Opens a file as the sidebar does, and waits until its page is ready.
    void openDocument(const std::filesystem::path& file);
    bool pageReady();
    // Runs a script in the shown reading page and returns its text result.
    std::string pageText(const std::string& script);
    // Enters editing mode and waits for the source editor.
    void startEditing();
    GtkTextView* sourceView();

    test::TemporaryFolder files;

private:
    std::unique_ptr<app::TolmMarkdownApp> app_;
    app::MainWindow* window_ = nullptr;
};

} // namespace tolm::scenario
