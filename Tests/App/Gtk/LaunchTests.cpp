// First: the settings folder must be in place before GTK reads it.
#include "Support/TemporaryConfigHome.hpp"

#include "App/Gtk/MainWindow.hpp"
#include "App/Gtk/TolmMarkdownApp.hpp"
#include "Platform/GObjectPtr.hpp"
#include "Platform/MainContext.hpp"
#include "Session/DocumentSaving.hpp"
#include "Session/SourceEditing.hpp"
#include "Support/GtkEnvironment.hpp"
#include "Support/TemporaryFolder.hpp"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace tolm::app {
namespace {

using namespace std::chrono_literals;

// The pointers in argv refer to the strings of the by-value parameter, which lives until parse()
// has returned. The program name goes first, where a real command line has it.
services::LaunchArguments launchArguments(std::vector<std::string> arguments)
{
    std::vector<const char*> argv{"tolm-markdown"};
    for (const auto& argument : arguments) {
        argv.push_back(argument.c_str());
    }
    return services::LaunchArguments::parse(static_cast<int>(argv.size()), argv.data());
}

// The process number keeps test programs running side by side apart, and the suffix does the same
// for the tests within one program. With a shared ID, a launch could be handed over to another
// test's application.
std::string uniqueApplicationID(const char* suffix)
{
    return "app.tolmmarkdown.test.p" + std::to_string(::getpid()) + suffix;
}

// Runs the application until `reached` holds, looked at after every main-loop
// turn, and quits it then or at the deadline.
struct LaunchRun {
    // Stays -1 until the main loop has returned.
    int status = -1;
    bool reached = false;
};

// Works by a task that posts itself again after each look, so the condition is tested between
// turns while app.run() blocks here. The lambda holds references to the locals, which is sound
// because run() returns before they go. A condition that gives false throughout leaves the ending
// to something else, with the deadline as the last resort.
LaunchRun runUntil(TolmMarkdownApp& app, std::function<bool()> reached, std::chrono::seconds deadline = 60s)
{
    LaunchRun run;
    const auto end = std::chrono::steady_clock::now() + deadline;
    platform::MainContextScheduler scheduler;
    platform::ScheduledTask check;
    // A std::function and not auto, because the lambda has to name itself to be posted again.
    std::function<void()> look = [&] {
        run.reached = reached();
        // The condition was evaluated just before, so one that comes true on the very last look
        // still counts as reached.
        if (run.reached || std::chrono::steady_clock::now() > end) {
            app.application().quit();
            return;
        }
        check = scheduler.post(look, platform::Scheduler::Priority::afterRedraw);
    };
    // Posted before run() so that the first look happens inside the running loop.
    check = scheduler.post(look, platform::Scheduler::Priority::afterRedraw);
    run.status = app.run();
    return run;
}

// False while the window has no document yet, so it can be polled from the start.
bool shows(MainWindow& window, const std::filesystem::path& file)
{
    const auto& document = window.session().document.get();
    return document && document->url == file;
}

TEST(Launch, OpensOneWindowOnTheFileUnderTheUITestSwitches)
{
    test::TemporaryFolder folder;
    const auto file = folder.write("Notes.md", "# Notes\n\nHello.\n");
    TolmMarkdownApp app(launchArguments({"-TolmMarkdownUITest", "-TolmMarkdownSkipOnboarding", file.string()}),
                        uniqueApplicationID("a"));

    // The right document alone is not enough: the session must also have come to the ready phase,
    // or the run could end in the middle of loading.
    const LaunchRun run = runUntil(app, [&] {
        const auto windows = app.browserWindows();
        return windows.size() == 1 && shows(*windows.front(), file) &&
               windows.front()->session().phase.get() == session::SessionPhase::ready();
    });

    EXPECT_TRUE(run.reached) << "no window showed the file";
    EXPECT_EQ(run.status, 0);
    ASSERT_EQ(app.browserWindows().size(), 1u);
    EXPECT_FALSE(app.browserWindows().front()->session().showOnboarding.get());
    EXPECT_EQ(app.browserWindows().front()->get_name(), "browser");
}

TEST(Launch, ASecondLaunchOpensItsFileInTheRunningInstance)
{
    // GApplication finds a running instance over the session bus; without one, the second process
    // would simply run on its own.
    if (g_getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr) {
        GTEST_SKIP() << "needs a D-Bus session bus (test.sh provides one)";
    }
    test::TemporaryFolder folder;
    const auto first = folder.write("First.md", "# First\n");
    const auto second = folder.write("Second.md", "# Second\n");
    const std::string id = uniqueApplicationID("b");
    // Unique, unlike a UI-test run, so that the second launch finds it.
    TolmMarkdownApp app(launchArguments({"-TolmMarkdownSkipOnboarding", first.string()}), id);

    platform::GObjectPtr<GSubprocess> secondLaunch;
    const LaunchRun run = runUntil(app, [&] {
        const auto windows = app.browserWindows();
        // The condition works in two stages. Until the first file is shown it waits, then it
        // starts the second process once; from the next turn on it looks for the second file.
        // Starting earlier would leave open whether the first file had been shown at all.
        if (!secondLaunch) {
            if (windows.size() == 1 && shows(*windows.front(), first)) {
                // The same application ID makes the two processes one application. The list must
                // end with a null pointer, as g_subprocess_newv has no count.
                const char* argv[] = {TOLM_APP_PROBE, id.c_str(), second.c_str(), nullptr};
                // If the process cannot be started the pointer stays null, so the next turn tries
                // again and the assertion after the run reports it.
                secondLaunch.reset(g_subprocess_newv(argv, G_SUBPROCESS_FLAGS_NONE, nullptr));
            }
            return false;
        }
        for (auto* window : windows) {
            if (shows(*window, second)) {
                return true;
            }
        }
        return false;
    });

    ASSERT_TRUE(secondLaunch);
    // The second launch handed its file over and ended by itself.
    GError* error = nullptr;
    // Fails on a non-zero exit status as well as on an end by a signal; the message is read only
    // if an error was set.
    EXPECT_TRUE(g_subprocess_wait_check(secondLaunch.get(), nullptr, &error)) << (error ? error->message : "");
    g_clear_error(&error);
    EXPECT_TRUE(run.reached) << "the running instance did not open the second file";
    // Still one window: the second file took the place of the first in it.
    EXPECT_EQ(app.browserWindows().size(), 1u);
}

// SIGTERM ends the run, and the settings still pending are written: the
// write is held back briefly to gather bursts, so a value set just before
// the end is not yet on disk unless the end waits for it.
TEST(Launch, SIGTERMEndsTheRunAndWritesThePendingSettings)
{
    struct Ending {
        const char* name;
        std::function<void(TolmMarkdownApp&)> end;
    };
    // A table, so that another way to end the run needs only a row; the name doubles as the value
    // written to the settings.
    const std::vector<Ending> endings = {
        {"SIGTERM", [](TolmMarkdownApp&) { ::raise(SIGTERM); }},
    };
    int launch = 0;
    for (const auto& ending : endings) {
        // Kept outside the block below, because the file is read after the application is gone.
        std::filesystem::path settings;
        // The running number gives each ending an ID of its own.
        const std::string id = uniqueApplicationID(("end" + std::to_string(launch++)).c_str());
        {
            TolmMarkdownApp app(launchArguments({"-TolmMarkdownUITest", "-TolmMarkdownSkipOnboarding"}), id);
            bool ended = false;
            // Taken just before runUntil() sets its own limit of 60 seconds. A run stopped by that
            // limit therefore ends after this moment and fails the comparison below.
            const auto deadline = std::chrono::steady_clock::now() + 60s;
            const LaunchRun run = runUntil(app, [&] {
                if (!ended && app.browserWindows().size() == 1 && app.browserWindows().front()->get_visible()) {
                    auto& defaults = app.services().defaults();
                    settings = defaults.filePath();
                    defaults.set("pendingAtTheEnd", ending.name);
                    // Set before the ending is triggered, so that a later turn does not trigger it
                    // again.
                    ended = true;
                    ending.end(app);
                }
                // Only the ending itself may stop the run.
                return false;
            });
            EXPECT_TRUE(ended) << ending.name;
            EXPECT_EQ(run.status, 0) << ending.name;
            EXPECT_LT(std::chrono::steady_clock::now(), deadline) << ending.name << " did not end the run";
        }
        std::ifstream file(settings, std::ios::binary);
        std::ostringstream contents;
        contents << file.rdbuf();
        // The expected piece of the file is "pendingAtTheEnd": {"text":"SIGTERM"}, with exactly
        // this spacing.
        EXPECT_NE(contents.str().find(std::string(R"("pendingAtTheEnd": {"text":")") + ending.name + "\"}"),
                  std::string::npos)
            << ending.name << ": " << contents.str();
        // Removed so that the next ending cannot find a value left by this one.
        std::filesystem::remove(settings);
    }
}

// A save running when SIGTERM arrives ends before the run does: the text
// is large enough that its write and render outlast the turn that takes the
// signal, so an end that does not wait leaves the save unanswered.
TEST(Launch, SIGTERMWaitsForTheRunningSave)
{
    test::TemporaryFolder folder;
    const auto file = folder.write("Long.md", "# Long\n");
    std::string text = "# Long\n\n";
    // 2u << 20u is 2,097,152 bytes. The loop adds whole lines, so the text ends up at that size or
    // less than one line above it.
    while (text.size() < (2u << 20u)) {
        text += "A line of the text that is being saved when the end comes.\n";
    }
    // Outlives the application, since the save's callback may run as late as during the ending.
    std::optional<session::SaveResult> saved;
    bool savingAtTheSignal = false;
    {
        TolmMarkdownApp app(launchArguments({"-TolmMarkdownUITest", "-TolmMarkdownSkipOnboarding", file.string()}),
                            uniqueApplicationID("save"));
        bool ended = false;
        const LaunchRun run = runUntil(app, [&] {
            const auto windows = app.browserWindows();
            if (!ended && windows.size() == 1 && shows(*windows.front(), file) &&
                windows.front()->session().phase.get() == session::SessionPhase::ready()) {
                auto& session = windows.front()->session();
                session.sourceEditing().toggleEditing();
                session.sourceEditing().updateDraft(text);
                session.save([&](const session::SaveResult& result) { saved = result; });
                // Read between the start of the save and the signal; if the save had already
                // finished here, the test would prove nothing about waiting.
                savingAtTheSignal = session.documentSaving().isSaving();
                ended = true;
                ::raise(SIGTERM);
            }
            // Only the ending itself may stop the run.
            return false;
        });
        EXPECT_TRUE(ended);
        EXPECT_EQ(run.status, 0);
    }
    EXPECT_TRUE(savingAtTheSignal);
    // There are two levels to tell apart: an empty optional means that the callback was not
    // called, while a result without a value means that the save failed.
    ASSERT_TRUE(saved.has_value()) << "the run ended before the save did";
    EXPECT_TRUE(saved->has_value());
    std::ifstream written(file, std::ios::binary);
    std::ostringstream contents;
    contents << written.rdbuf();
    // Comparing the whole text also catches a file that was cut short.
    EXPECT_EQ(contents.str(), text);
}

} // namespace
} // namespace tolm::app
