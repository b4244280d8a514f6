/*
 * Checks the command line offered for running the setup script, and the test for a development
 * build. The quoting is compared with an expected text and also run through the real shell. The
 * bundled cases point the resource folder at a temporary tree whose path contains spaces and a
 * quote.
 */
#include "Screens/SetupCommand.hpp"

#include "Support/ResourceFolderOverride.hpp"

#include <gtest/gtest.h>

#include <glib.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace tolm::screens {
namespace {

// What /bin/sh makes of `command` when it runs it as "printf '[%s]' <word>".
std::string wordsSeenByTheShell(const std::string& word)
{
    // The word goes in unquoted so that the shell itself parses it. printf repeats its format for
    // further arguments, so a path split in two would print as [a][b].
    const std::string script = "printf '[%s]' " + word;
    gchar* output = nullptr;
    gint status = 0;
    const char* argv[] = {"/bin/sh", "-c", script.c_str(), nullptr};
    EXPECT_TRUE(g_spawn_sync(nullptr, const_cast<gchar**>(argv), nullptr, G_SPAWN_DEFAULT, nullptr, nullptr,
                             &output, nullptr, &status, nullptr));
    std::string result = output != nullptr ? output : "";
    g_free(output);
    return result;
}

TEST(SetupCommandTest, ThePathIsOneSingleQuotedShellWord)
{
    struct Case {
        const char* path;
        const char* command;
    };
    // Inside single quotes the shell expands nothing, so $HOME, backticks and backslashes need no
    // care. A quote in the path closes the word, adds an escaped quote and opens it again: it's
    // becomes 'it'\''s'.
    const Case cases[] = {
        {"/opt/tolm/tolmmarkdown-setup.sh", "sh '/opt/tolm/tolmmarkdown-setup.sh'"},
        {"/home/me/p q/Tolm it's/tolmmarkdown-setup.sh", R"(sh '/home/me/p q/Tolm it'\''s/tolmmarkdown-setup.sh')"},
        {"/a/''/$HOME `x` \"y\" \\z/s.sh", R"(sh '/a/'\'''\''/$HOME `x` "y" \z/s.sh')"},
    };
    for (const Case& c : cases) {
        const std::string command = setupCommand(c.path);
        EXPECT_EQ(command, c.command);
        // Skips the three characters of "sh " to leave the quoted word.
        EXPECT_EQ(wordsSeenByTheShell(command.substr(3)), "[" + std::string(c.path) + "]");
    }
}

class BundledSetupCommandTest : public ::testing::Test {
protected:
    test::ResourceFolderOverride resourceFolder{std::filesystem::path("p q") / "Tolm it's" / "share" / "tolm-markdown"};
    const std::filesystem::path& root = resourceFolder.root();
    const std::filesystem::path& resources = resourceFolder.folder();
};

TEST_F(BundledSetupCommandTest, NamesTheScriptInTheResourcesOrNothingWithoutIt)
{
    EXPECT_EQ(bundledSetupCommand(), std::nullopt);
    std::ofstream(resources / "tolmmarkdown-setup.sh") << "#!/bin/sh\n";
    EXPECT_EQ(bundledSetupCommand(),
              "sh '" + root.string() + "/p q/Tolm it'\\''s/share/tolm-markdown/tolmmarkdown-setup.sh'");
}

TEST_F(BundledSetupCommandTest, ABuildTreeIsADevelopmentBuild)
{
    EXPECT_FALSE(isDevelopmentBuild(resources));
    // The cache file goes two levels above the resources, beside share. A trailing slash must not
    // count as a level, and from "deeper" two levels up is share, which has no such file.
    std::ofstream(resources.parent_path().parent_path() / "CMakeCache.txt") << "\n";
    EXPECT_TRUE(isDevelopmentBuild(resources));
    EXPECT_TRUE(isDevelopmentBuild(resources.string() + "/"));
    EXPECT_FALSE(isDevelopmentBuild(resources / "deeper"));
}

} // namespace
} // namespace tolm::screens
