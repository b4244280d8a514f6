/*
 * Runs the real setup script under /bin/sh and judges it by its output, its exit code and the
 * files it leaves. The fixture builds an installation and a home folder under one temporary root;
 * run() feeds the menu answers in as standard input and collects what is printed. Answer 1 turns
 * the editor hooks on and 2 turns them off, with y or n to confirm. The last tests call the script
 * with an argument, as an editor's hook would.
 */
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <glib.h>
#include <sys/wait.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace tolm::screens {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

// A file that does not exist reads as an empty string, which the wait for the opened file relies
// on.
std::string readFile(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The setup script in an installation under a folder whose name needs quoting
// ("p q/Tolm it's"), beside a stand-in program that notes what it is asked
// to open; run with a temporary home folder.
class SetupScriptTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // g_mkdtemp writes the final name over the X characters in place, so it needs a buffer
        // that can be changed.
        std::string pattern = (fs::temp_directory_path() / "tolm-setup-script-XXXXXX").string();
        ASSERT_NE(g_mkdtemp(pattern.data()), nullptr);
        root = pattern;
        home = root / "home";
        script = install(root / "p q" / "Tolm it's");
        // The script takes an editor's folder as the sign that it is present. There is no .codeium
        // folder, so Windsurf counts as not found unless a test creates it.
        fs::create_directories(home / ".claude");
        fs::create_directories(home / ".cursor");
    }

    void TearDown() override { fs::remove_all(root); }

    // Lays out share and bin under the prefix as an installation has them and returns the path of
    // the script copy. A second call with another prefix plays an installation that has moved.
    fs::path install(const fs::path& prefix)
    {
        fs::create_directories(prefix / "share" / "tolm-markdown");
        fs::create_directories(prefix / "bin");
        const fs::path copy = prefix / "share" / "tolm-markdown" / "tolmmarkdown-setup.sh";
        fs::copy_file(fs::path(TOLM_TEST_RESOURCE_DIR) / "tolmmarkdown-setup.sh", copy,
                      fs::copy_options::overwrite_existing);
        const fs::path program = prefix / "bin" / "tolm-markdown";
        // The program appends its first argument as a line to "opened" in the root, so that file
        // exists only once something has been opened.
        std::ofstream(program) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"" << (root / "opened").string() << "\"\n";
        fs::permissions(program, fs::perms::owner_all);
        return copy;
    }

    // Runs "sh <script> [argument]" with `input` on its standard input.
    std::string run(const std::string& input, const fs::path& which, const char* argument = nullptr)
    {
        const std::string homeVariable = "HOME=" + home.string();
        // This is the whole environment of the child: HOME points into the temporary root, so the
        // settings of whoever runs the tests are not touched, and the fixed PATH and locale keep
        // runs alike.
        const char* envp[] = {homeVariable.c_str(), "PATH=/usr/bin:/bin", "LANG=C.UTF-8", nullptr};
        const std::string path = which.string();
        // Without an argument the null pointer in its place ends the list early, so the script
        // sees no arguments at all.
        const char* argv[] = {"/bin/sh", path.c_str(), argument, nullptr};
        GPid pid = 0;
        gint in = -1;
        gint out = -1;
        // G_SPAWN_DO_NOT_REAP_CHILD leaves the exit status for waitpid below. Standard error is
        // not captured, so the returned text is standard output alone.
        EXPECT_TRUE(g_spawn_async_with_pipes(root.c_str(), const_cast<gchar**>(argv), const_cast<gchar**>(envp),
                                             G_SPAWN_DO_NOT_REAP_CHILD, nullptr, nullptr, &pid, &in, &out, nullptr,
                                             nullptr));
        EXPECT_EQ(write(in, input.data(), input.size()), static_cast<ssize_t>(input.size()));
        // Closing the pipe gives the script an end of input, so a question beyond the given
        // answers can't wait for ever.
        close(in);
        std::string output;
        char buffer[4096];
        // Reads to the end before waiting for the exit: a child with more output than the pipe
        // holds would block, and waiting first would then never return.
        for (ssize_t n; (n = read(out, buffer, sizeof buffer)) > 0;) {
            output.append(buffer, static_cast<std::size_t>(n));
        }
        close(out);
        int status = 0;
        waitpid(pid, &status, 0);
        g_spawn_close_pid(pid);
        // A script ended by a signal has no exit code and is recorded as -1.
        lastExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return output;
    }

    std::string run(const std::string& input) { return run(input, script); }

    nlohmann::json json(const fs::path& path) { return nlohmann::json::parse(readFile(path)); }

    // Looks in this folder alone, not below it, and the folder must exist or the iterator throws.
    std::vector<fs::path> backups(const fs::path& folder) const
    {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (entry.path().filename().string().find(".tolmmarkdown-backup-") != std::string::npos) {
                found.push_back(entry.path());
            }
        }
        return found;
    }

    // Builds the expected hook by its own quoting, with a quote becoming '\'', so the script's
    // quoting is checked against a second implementation.
    std::string hookCommand(const fs::path& which) const
    {
        std::string quoted;
        for (char c : which.string()) {
            quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
        }
        return "sh '" + quoted + "' open-edited";
    }

    fs::path root;
    fs::path home;
    fs::path script;
    // Belongs to the latest run() and is overwritten by the next, so it has to be checked before
    // running again.
    int lastExitCode = -1;
};

const char* kClaudeSettings = R"({"model": "x", "hooks": {"PostToolUse": [{"matcher": "Bash",
    "hooks": [{"type": "command", "command": "echo hi"}]}]}})";

TEST_F(SetupScriptTest, ConfiguresOnlyAfterConfirmingAndBacksUpWhatItEdits)
{
    std::ofstream(home / ".claude" / "settings.json") << kClaudeSettings;

    // Chooses to turn the hooks on, then declines. The counts further down also show that this run
    // left no backup behind.
    const std::string declined = run("1\nn\n");
    EXPECT_THAT(declined, HasSubstr("Nothing was changed."));
    EXPECT_EQ(json(home / ".claude" / "settings.json"), nlohmann::json::parse(kClaudeSettings));
    EXPECT_FALSE(fs::exists(home / ".cursor" / "hooks.json"));

    const std::string output = run("1\ny\n");
    EXPECT_EQ(lastExitCode, 0) << output;
    EXPECT_THAT(output, HasSubstr("VS Code and JetBrains are not configured"));
    EXPECT_THAT(output, HasSubstr("Windsurf:    not found"));
    EXPECT_THAT(output, HasSubstr("Will add the hook to " + (home / ".claude" / "settings.json").string()));

    const auto claude = json(home / ".claude" / "settings.json");
    EXPECT_EQ(claude["model"], "x");
    // The user's own Bash entry must stay first and unchanged, with the new hook added after it as
    // a second entry.
    ASSERT_EQ(claude["hooks"]["PostToolUse"].size(), 2u);
    EXPECT_EQ(claude["hooks"]["PostToolUse"][0]["hooks"][0]["command"], "echo hi");
    EXPECT_EQ(claude["hooks"]["PostToolUse"][1]["hooks"][0]["command"], hookCommand(script));
    EXPECT_EQ(json(home / ".cursor" / "hooks.json")["hooks"]["afterFileEdit"][0]["command"], hookCommand(script));
    EXPECT_FALSE(fs::exists(home / ".codeium")) << "an editor that is not there is left alone";

    const auto saved = backups(home / ".claude");
    ASSERT_EQ(saved.size(), 1u);
    // The backup is compared as text, byte for byte, where the edited settings are compared as
    // parsed JSON.
    EXPECT_EQ(readFile(saved[0]), kClaudeSettings);
    EXPECT_TRUE(backups(home / ".cursor").empty()) << "a new file has nothing to back up";
}

TEST_F(SetupScriptTest, RunningAgainChangesNothingAndTurningOffUndoesIt)
{
    std::ofstream(home / ".claude" / "settings.json") << kClaudeSettings;
    // Makes Windsurf present this time, so that turning off has a third editor to undo.
    fs::create_directories(home / ".codeium" / "windsurf");
    run("1\ny\n");
    const std::string claudeAfter = readFile(home / ".claude" / "settings.json");
    const std::string cursorAfter = readFile(home / ".cursor" / "hooks.json");

    // No y is given, because with nothing to change there is nothing to confirm. Comparing raw
    // text below shows that the files were not even reformatted, and the backup count stays at
    // one.
    const std::string again = run("1\n");
    EXPECT_THAT(again, HasSubstr("There is nothing to change."));
    EXPECT_THAT(again, HasSubstr("Claude Code: on"));
    EXPECT_EQ(readFile(home / ".claude" / "settings.json"), claudeAfter);
    EXPECT_EQ(readFile(home / ".cursor" / "hooks.json"), cursorAfter);
    EXPECT_EQ(backups(home / ".claude").size(), 1u);

    const std::string off = run("2\ny\n");
    EXPECT_EQ(lastExitCode, 0) << off;
    // Compared as parsed JSON: the content must return to what it was, though the spacing may
    // differ.
    EXPECT_EQ(json(home / ".claude" / "settings.json"), nlohmann::json::parse(kClaudeSettings));
    EXPECT_FALSE(fs::exists(home / ".cursor" / "hooks.json")) << "a file it created goes again";
    EXPECT_FALSE(fs::exists(home / ".codeium" / "windsurf" / "hooks.json"));
    EXPECT_THAT(run("2\n"), HasSubstr("There is nothing to change."));
}

TEST_F(SetupScriptTest, AMovedInstallationReplacesItsOwnHookAndLeavesOthersAlone)
{
    run("1\ny\n");
    const fs::path moved = install(root / "elsewhere");
    const std::string output = run("1\ny\n", moved);
    EXPECT_THAT(output, HasSubstr("Claude Code: on, for Tolm Markdown in another place"));
    const auto claude = json(home / ".claude" / "settings.json");
    // One entry means that the old path was replaced; two would run both installations after an
    // edit.
    ASSERT_EQ(claude["hooks"]["PostToolUse"].size(), 1u);
    EXPECT_EQ(claude["hooks"]["PostToolUse"][0]["hooks"][0]["command"], hookCommand(moved));
}

TEST_F(SetupScriptTest, ASettingsFileThatIsNotJSONIsLeftAsItIs)
{
    std::ofstream(home / ".claude" / "settings.json") << "{ not json";
    const std::string output = run("1\ny\n");
    EXPECT_THAT(output, HasSubstr("Claude Code: its settings file is not valid JSON: left alone"));
    EXPECT_EQ(readFile(home / ".claude" / "settings.json"), "{ not json");
    // One unreadable settings file must not stop the other editors from being configured.
    EXPECT_TRUE(fs::exists(home / ".cursor" / "hooks.json"));
}

TEST_F(SetupScriptTest, TheHookOpensEditedMarkdownFilesOnly)
{
    // The name has a space and an upper-case extension, so both quoting and case are put to the
    // test.
    std::ofstream(root / "a b.MD") << "# A\n";
    std::ofstream(root / "c.txt") << "c\n";
    const std::string markdown = (root / "a b.MD").string();
    // The first three inputs must open nothing: a file of another type, text that is not JSON, and
    // a Markdown file that does not exist. Between them the inputs also carry the path under
    // tool_input, under tool_info and at the top level.
    run(R"({"tool_input": {"file_path": ")" + (root / "c.txt").string() + R"("}})", script, "open-edited");
    run("not json", script, "open-edited");
    run(R"({"tool_info": {"file_path": ")" + (root / "missing.md").string() + R"("}})", script, "open-edited");
    run(R"({"file_path": ")" + markdown + R"("})", script, "open-edited");
    EXPECT_EQ(lastExitCode, 0);

    // The program is started in the background; wait for its whole line (the
    // shell makes the file before the line is in it), with a deadline.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::string opened;
    while (!(opened = readFile(root / "opened")).ends_with('\n') && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Equality, not a search, so a line from one of the earlier inputs would make this fail too.
    EXPECT_EQ(opened, markdown + "\n");
}

TEST_F(SetupScriptTest, ArgumentsOtherThanTheHookChangeNothing)
{
    // The answers would configure everything if the menu were reached, so the missing hooks file
    // shows that the unknown argument stopped the script first.
    const std::string output = run("1\ny\n", script, "--yes");
    EXPECT_EQ(lastExitCode, 2);
    EXPECT_FALSE(fs::exists(home / ".cursor" / "hooks.json"));
    EXPECT_THAT(output, Not(HasSubstr("done")));
}

} // namespace
} // namespace tolm::screens
