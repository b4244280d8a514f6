/*
 * Starts a helper program as real child processes to check what a single process cannot show:
 * separate settings for simultaneous UI test runs, the handling of command line switches, and
 * handing items to an instance that is already running. Probe wraps one child, reads its output
 * line by line, and can release it with a newline or wait for its exit. The last test reads the
 * desktop file that registers the file type and the link scheme.
 */
#include "Platform/GObjectPtr.hpp"
#include "Services/ApplicationIntake.hpp"
#include "Support/MainLoopWait.hpp"
#include "Support/ServicesFixture.hpp"

#include <gio/gio.h>
#include <giomm/init.h>

#include <map>
#include <string>
#include <vector>

namespace tolm::services {
namespace {

// One run of the probe program with a pipe each way.
class Probe {
public:
    explicit Probe(const std::vector<std::string>& arguments, const std::filesystem::path& workingFolder = {})
    {
        // The array borrows its strings from the arguments, which outlive the spawn call, and must
        // end with a null pointer.
        std::vector<const char*> argv{TOLM_SERVICES_PROBE};
        for (const auto& argument : arguments) {
            argv.push_back(argument.c_str());
        }
        argv.push_back(nullptr);
        const platform::GObjectPtr<GSubprocessLauncher> launcher(
            g_subprocess_launcher_new(GSubprocessFlags(G_SUBPROCESS_FLAGS_STDIN_PIPE | G_SUBPROCESS_FLAGS_STDOUT_PIPE)));
        if (!workingFolder.empty()) {
            g_subprocess_launcher_set_cwd(launcher.get(), workingFolder.c_str());
        }
        GError* error = nullptr;
        process_.reset(g_subprocess_launcher_spawnv(launcher.get(), argv.data(), &error));
        EXPECT_TRUE(process_) << (error != nullptr ? error->message : "");
        g_clear_error(&error);
        if (process_) {
            // The reader takes its own reference to the pipe. It stays null if the spawn failed,
            // so running() has to be true before any reading.
            lines_.reset(g_data_input_stream_new(g_subprocess_get_stdout_pipe(process_.get())));
        }
    }

    ~Probe()
    {
        if (process_) {
            // Ends a child that is still waiting for input, for example after a failed assertion,
            // and then reaps it.
            g_subprocess_force_exit(process_.get());
            g_subprocess_wait(process_.get(), nullptr, nullptr);
        }
    }

    Probe(const Probe&) = delete;
    Probe& operator=(const Probe&) = delete;

    bool running() const { return static_cast<bool>(process_); }

    // Lines up to and including `last`, or to the end of the output.
    std::vector<std::string> readUntil(const std::string& last)
    {
        std::vector<std::string> result;
        // This read blocks the calling thread and the main loop with it, so it must not be used
        // while the child needs an answer from this process. A null line means the end of the
        // output or an error.
        while (char* line = g_data_input_stream_read_line_utf8(lines_.get(), nullptr, nullptr, nullptr)) {
            result.emplace_back(line);
            g_free(line);
            if (result.back() == last) {
                break;
            }
        }
        return result;
    }

    void sendLine()
    {
        g_output_stream_write_all(g_subprocess_get_stdin_pipe(process_.get()), "\n", 1, nullptr, nullptr, nullptr);
    }

    int wait()
    {
        // The main loop runs meanwhile: the probe may be talking to this process.
        bool done = false;
        g_subprocess_wait_async(
            process_.get(), nullptr, +[](GObject*, GAsyncResult*, gpointer flag) { *static_cast<bool*>(flag) = true; },
            &done);
        EXPECT_TRUE(test::spinUntil([&] { return done; }, std::chrono::seconds(20)));
        // A child that has not exited after 20 seconds gives -1.
        return done ? g_subprocess_get_exit_status(process_.get()) : -1;
    }

    // Valid only while the child runs, because GLib returns no identifier once it has ended.
    int pid() const { return std::stoi(g_subprocess_get_identifier(process_.get())); }

private:
    platform::GObjectPtr<GSubprocess> process_;
    platform::GObjectPtr<GDataInputStream> lines_;
};

std::map<std::string, std::string> keyValues(const std::vector<std::string>& lines)
{
    std::map<std::string, std::string> result;
    for (const auto& line : lines) {
        // Splits at the first equals sign, so a=b=c gives the value b=c. Lines without one, such
        // as "stored", are skipped, and a repeated key keeps its last value.
        if (const auto equals = line.find('='); equals != std::string::npos) {
            result[line.substr(0, equals)] = line.substr(equals + 1);
        }
    }
    return result;
}

using LaunchProcessTests = test::ServicesFixture;

TEST_F(LaunchProcessTests, TwoUITestProcessesAtOnceGetSeparateEmptySettings)
{
    {
        // The inner scope destroys this store before the children start; its 21 is the value they
        // must neither see nor change.
        platform::DefaultsStore standard;
        standard.set("readingFontSize", 21.0);
    }
    const std::string before = platform::DefaultsStore().filePath().string();
    Probe first({"settings", "-TolmMarkdownUITest", "-TolmMarkdownSkipOnboarding"});
    Probe second({"settings", "-TolmMarkdownUITest", "-TolmMarkdownSkipOnboarding"});
    ASSERT_TRUE(first.running() && second.running());
    // Both are alive here, each having stored its own setting.
    const auto firstSaid = keyValues(first.readUntil("stored"));
    const auto secondSaid = keyValues(second.readUntil("stored"));

    // The suite name ends in the child's process id, which keeps two simultaneous runs apart. It
    // is compared before the children are released, while their ids can still be read.
    EXPECT_EQ(firstSaid.at("suite"), std::string(platform::DefaultsStore::kUITestSuitePrefix) + std::to_string(first.pid()));
    EXPECT_EQ(secondSaid.at("suite"), std::string(platform::DefaultsStore::kUITestSuitePrefix) + std::to_string(second.pid()));
    for (const auto* said : {&firstSaid, &secondSaid}) {
        EXPECT_EQ(said->at("fontSize"), "17");
        EXPECT_EQ(said->at("onboarded"), "1");
    }
    // The newline lets each child go on to its exit.
    first.sendLine();
    second.sendLine();
    EXPECT_EQ(first.wait(), 0);
    EXPECT_EQ(second.wait(), 0);

    platform::DefaultsStore standard;
    EXPECT_EQ(standard.number("readingFontSize"), 21.0);
    EXPECT_FALSE(standard.contains("hasCompletedOnboarding"));
    // Three values tell the stores apart: the child started from 17 and left 20 in its own suite,
    // while the standard store still holds 21.
    EXPECT_EQ(platform::DefaultsStore(firstSaid.at("suite")).number("readingFontSize"), 20.0);
}

TEST_F(LaunchProcessTests, LookalikesOfTheSwitchesAreOrdinaryArgumentsAndTheProgramStarts)
{
    const auto folder = std::filesystem::path(g_get_tmp_dir());
    // The process id keeps parallel test runs apart, and the final letter separates this test's id
    // from the one in the next test.
    const std::string id = "app.tolmmarkdown.probe.p" + std::to_string(::getpid()) + "a";
    Probe probe({"launch", id, "--TolmMarkdownUITest", "-TolmMarkdownUITest=1", "-TolmMarkdownOpenSample",
                 "tolmmarkdown://open?path=/w/x.md"},
                folder);
    const auto lines = probe.readUntil("status 0");
    // Relative arguments resolve against the child's working folder. The canonical form is needed
    // because the temporary folder may itself be reached through a symbolic link.
    const std::string base = std::filesystem::canonical(folder).string() + "/";
    // Only the exact switch -TolmMarkdownOpenSample is consumed and missing here. A second dash or
    // an added =1 makes the argument a file name.
    EXPECT_EQ(lines, (std::vector<std::string>{"open " + base + "--TolmMarkdownUITest",
                                               "open " + base + "-TolmMarkdownUITest=1",
                                               "open tolmmarkdown://open?path=/w/x.md", "status 0"}));
    EXPECT_EQ(probe.wait(), 0);
}

TEST_F(LaunchProcessTests, ASecondLaunchHandsItsItemsToTheRunningInstance)
{
    if (g_getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr) {
        GTEST_SKIP() << "needs a D-Bus session bus (test.sh provides one)";
    }
    Gio::init();
    const std::string id = "app.tolmmarkdown.probe.p" + std::to_string(::getpid()) + "b";
    auto application = Gio::Application::create(id, Gio::Application::Flags::HANDLES_OPEN);
    AppDelegate delegate;
    std::vector<std::filesystem::path> files;
    std::vector<std::string> links;
    delegate.setHandler([&](const auto& urls) { files.insert(files.end(), urls.begin(), urls.end()); });
    delegate.setCustomHandler([&](const auto& urls) { links.insert(links.end(), urls.begin(), urls.end()); });
    ApplicationIntake intake(*application, delegate);
    ASSERT_TRUE(application->register_application());
    // This process must be the primary instance, or the second launch would have nobody here to
    // hand its items to.
    ASSERT_FALSE(application->is_remote());

    Probe second({"launch", id, "/w/x.md", "tolmmarkdown://open?path=/w/x.md"});
    // Waiting comes before reading, because the main loop has to run here to answer the second
    // launch over D-Bus. Its output stays in the pipe until it is read below.
    EXPECT_EQ(second.wait(), 0);
    // Files and links come through separate handlers, so the wait covers both.
    ASSERT_TRUE(test::spinUntil([&] { return !files.empty() && !links.empty(); }, std::chrono::seconds(10)));
    EXPECT_EQ(files, std::vector<std::filesystem::path>{"/w/x.md"});
    EXPECT_EQ(links, std::vector<std::string>{"tolmmarkdown://open?path=/w/x.md"});
    // The second launch handed over its items and did not open them itself.
    EXPECT_EQ(second.readUntil("status 0"), std::vector<std::string>{"status 0"});
}

TEST(DesktopFile, RegistersMarkdownFilesAndTheLinkScheme)
{
    GKeyFile* file = g_key_file_new();
    ASSERT_TRUE(g_key_file_load_from_file(file, TOLM_TEST_RESOURCE_DIR "/app.tolmmarkdown.desktop", G_KEY_FILE_NONE,
                                          nullptr));
    gsize count = 0;
    char** types = g_key_file_get_string_list(file, "Desktop Entry", "MimeType", &count, nullptr);
    ASSERT_NE(types, nullptr);
    // Copied into strings so that the GLib array can be freed before the comparison.
    const std::vector<std::string> mimeTypes(types, types + count);
    g_strfreev(types);
    EXPECT_EQ(mimeTypes, (std::vector<std::string>{"text/markdown", "x-scheme-handler/tolmmarkdown"}));
    char* exec = g_key_file_get_string(file, "Desktop Entry", "Exec", nullptr);
    // %U: files and links arrive as URIs, several at once.
    EXPECT_EQ(std::string(exec), "tolm-markdown %U");
    g_free(exec);
    g_key_file_free(file);
}

} // namespace
} // namespace tolm::services
