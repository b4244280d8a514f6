/*
 * Checks lookup and reading of resource files in a directory named by an environment variable, and
 * the default directory when it is unset. The fixture fills a temporary folder, points
 * TOLM_MARKDOWN_RESOURCES at it before each test and puts the earlier value back afterwards. Names
 * that would leave the folder, and files that are missing, come back as nullopt or as empty text,
 * depending on the function.
 */
#include "Platform/BundleResources.hpp"
#include "Support/TemporaryFolder.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace tolm::platform {
namespace {

namespace fs = std::filesystem;
using test::TemporaryFolder;

// Points the resource directory at a fixture for one test (each test runs in
// a process of its own under CTest).
class BundleResources : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* previous = std::getenv("TOLM_MARKDOWN_RESOURCES");
        if (previous != nullptr) {
            // Copied into a string because setenv below may invalidate the pointer from getenv.
            // When the variable was unset, saved stays empty and TearDown unsets it again.
            saved = previous;
        }
        ::setenv("TOLM_MARKDOWN_RESOURCES", resources.path().c_str(), 1);
        resources.write("reader.css", "body { color: black; }\n");
        resources.write("katex.min.js", "katex();");
        resources.write("latin1.txt", "caf\xE9");
        resources.write("binary.woff2", std::string("\0\x01\xFF", 3));
        resources.makeFolder("SampleProject");
        // This file really exists beside the folder, so a refusal of ../outside shows that the
        // path is rejected, not that the file is missing. TearDown deletes it by its own path.
        secret = resources.write("../outside.css", "secret");
    }
    void TearDown() override
    {
        if (saved) {
            ::setenv("TOLM_MARKDOWN_RESOURCES", saved->c_str(), 1);
        } else {
            ::unsetenv("TOLM_MARKDOWN_RESOURCES");
        }
        fs::remove(secret);
    }

    TemporaryFolder resources;
    fs::path secret;
    std::optional<std::string> saved;
};

TEST_F(BundleResources, LooksUpNamesInsideTheDirectoryOnly)
{
    EXPECT_EQ(bundleResourcePath("reader", "css"), resources.path() / "reader.css");
    EXPECT_EQ(bundleResourcePath("SampleProject", ""), resources.path() / "SampleProject");
    const struct {
        std::string name;
        std::string extension;
    } refused[] = {
        {"missing", "css"}, {"", "css"}, {"..", ""}, {".", ""}, {"../outside", "css"},
        {"reader", "css/x"}, {std::string("reader\0x", 8), "css"}, {"/etc/passwd", ""},
    };
    for (const auto& c : refused) {
        EXPECT_EQ(bundleResourcePath(c.name, c.extension), std::nullopt) << c.name << "." << c.extension;
    }
}

TEST_F(BundleResources, ReadsTextAndData)
{
    EXPECT_EQ(bundleResourceText("reader", "css"), "body { color: black; }\n");
    // The lone byte E9 is not valid UTF-8, so the text reader gives an empty string, as it does
    // for a missing file or a folder.
    EXPECT_EQ(bundleResourceText("latin1", "txt"), "");
    EXPECT_EQ(bundleResourceText("missing", "css"), "");
    EXPECT_EQ(bundleResourceText("SampleProject", ""), "");
    EXPECT_EQ(bundleResourceData("katex.min.js"), "katex();");
    EXPECT_EQ(bundleResourceData("binary.woff2"), std::string("\0\x01\xFF", 3));
    EXPECT_EQ(bundleResourceData("js"), std::nullopt);
    EXPECT_EQ(bundleResourceData("../outside.css"), std::nullopt);
    EXPECT_EQ(bundleResourceData("missing.js"), std::nullopt);
}

TEST_F(BundleResources, StylesheetIsReadOnceForEveryThread)
{
    std::vector<const std::string*> seen(8);
    std::vector<std::thread> threads;
    // Each thread writes its own slot and is joined before the slots are read, so no lock is
    // needed.
    for (auto& slot : seen) {
        threads.emplace_back([&slot] { slot = &readerStylesheet(); });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    for (const auto* text : seen) {
        EXPECT_EQ(text, seen.front());
    }
    EXPECT_EQ(*seen.front(), "body { color: black; }\n");
    // The text is kept after the first read, so a later change on disk has no effect in this
    // process.
    resources.write("reader.css", "changed");
    EXPECT_EQ(readerStylesheet(), "body { color: black; }\n");
}

TEST(BundleResourceDirectory, DefaultsToTheShareFolderBesideThePrograms)
{
    const char* previous = std::getenv("TOLM_MARKDOWN_RESOURCES");
    const std::optional<std::string> saved = previous ? std::optional<std::string>(previous) : std::nullopt;
    ::unsetenv("TOLM_MARKDOWN_RESOURCES");
    const fs::path program = fs::read_symlink("/proc/self/exe");
    // Two levels up from the program: /opt/x/bin/tests leads to /opt/x/share/tolm-markdown.
    EXPECT_EQ(bundleResourceDirectory(), program.parent_path().parent_path() / "share/tolm-markdown");
    if (saved) {
        ::setenv("TOLM_MARKDOWN_RESOURCES", saved->c_str(), 1);
    }
}

} // namespace
} // namespace tolm::platform
