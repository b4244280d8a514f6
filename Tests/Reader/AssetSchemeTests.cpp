/*
 * Checks how answerAssetRequest answers asset addresses: files of the bundle, images inside a
 * given root folder, and an empty 404 for the rest. Expected and actual answers are compared
 * whole, with status, headers and body, and since the headers are a list, their order counts too.
 * The fixture lays out a root folder with good and bad entries and one file beside it that must
 * stay out of reach. The bundle test needs the application's resources in place and stops early
 * without them.
 */
#include "Reader/AssetScheme.hpp"

#include "Platform/BundleResources.hpp"
#include "Support/TemporaryFolder.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace tolm::reader {
namespace {

using Headers = std::vector<std::pair<std::string, std::string>>;

const Headers kNotFoundHeaders = {{"Content-Type", "text/plain"}, {"Content-Length", "0"}, {"Cache-Control", "no-store"}};

// Images use the default and are not to be stored, so an edited picture is fetched again. Bundle
// files pass their own caching value instead.
Headers okHeaders(const std::string& type, std::size_t length, std::string_view caching = "no-store")
{
    return {{"Content-Type", type}, {"Content-Length", std::to_string(length)}, {"Cache-Control", std::string(caching)}};
}

// A bundle file may be imported as a module by the page, at its own origin.
Headers bundleHeaders(const std::string& type, std::size_t length)
{
    Headers headers = okHeaders(type, length, kBundleCaching);
    headers.emplace_back("Access-Control-Allow-Origin", "tolmmarkdown-asset://document");
    return headers;
}

// Builds a new folder for each test. The root is "notes", and secret.png lies one level above it,
// where the parent steps and the link in the tests lead.
class AssetSchemeTest : public ::testing::Test {
protected:
    AssetSchemeTest()
    {
        root = folder.makeFolder("notes");
        folder.write("notes/Photo.PNG", kImage);
        folder.write("notes/figures/chart.svg", "<svg/>");
        folder.write("notes/notes.txt", "text");
        folder.write("secret.png", "outside");
        std::filesystem::create_symlink(folder.path() / "secret.png", root / "escape.png");
        ::mkfifo((root / "x.png").c_str(), 0600);
        // Sparse: large on disk without taking the space.
        const auto big = folder.write("notes/big.png");
        // One byte over the bound, the smallest size that has to be refused.
        std::filesystem::resize_file(big, kMaximumAssetImageBytes + 1);
    }

    // Not a real picture: the expected image/png therefore comes from the file name, whose ending
    // is in capitals.
    static constexpr std::string_view kImage = "\x89PNG fake image bytes";
    test::TemporaryFolder folder;
    std::filesystem::path root;
};

TEST_F(AssetSchemeTest, ServesBundleFilesByTheirLastPathComponent)
{
    const auto script = platform::bundleResourceData("highlight.min.js");
    const auto stylesheet = platform::bundleResourceData("reader.css");
    ASSERT_TRUE(script && stylesheet) << "the bundle is not laid out";

    const AssetResponse scriptAnswer = answerAssetRequest("tolmmarkdown-asset://bundle/highlight.min.js", {});
    EXPECT_EQ(scriptAnswer, (AssetResponse{200, bundleHeaders("text/javascript", script->size()), *script}));

    // The folders in front of the last component are ignored, so styles/deep/reader.css gives the
    // same file as reader.css.
    const AssetResponse nested = answerAssetRequest("tolmmarkdown-asset://bundle/styles/deep/reader.css", {});
    EXPECT_EQ(nested, (AssetResponse{200, bundleHeaders("text/css", stylesheet->size()), *stylesheet}));
}

TEST_F(AssetSchemeTest, ServesImagesInsideTheRoot)
{
    const AssetResponse image = answerAssetRequest("tolmmarkdown-asset://image/Photo.PNG", root);
    EXPECT_EQ(image, (AssetResponse{200, okHeaders("image/png", kImage.size()), std::string(kImage)}));

    // Extra slashes around the path and escapes in it name the same file.
    const AssetResponse svg = answerAssetRequest("tolmmarkdown-asset://image///figures%2Fchart.svg//", root);
    // "%2F" is decoded to a slash before the file is looked up, and the body "<svg/>" has 6 bytes.
    EXPECT_EQ(svg, (AssetResponse{200, okHeaders("image/svg+xml", 6), "<svg/>"}));
}

TEST_F(AssetSchemeTest, RefusesEverythingElseWithAnEmpty404)
{
    struct Case {
        const char* name;
        std::string uri;
        std::filesystem::path root;
    };
    // Several cases name something that exists, so a 404 can only come from a rule. Decoded,
    // "%2E%2E" is "..", and the NUL case would name the good Photo.PNG if the path were cut at the
    // NUL. The FIFO has no writer, so opening it in the ordinary way would wait for ever.
    const std::vector<Case> cases = {
        {"parent step", "tolmmarkdown-asset://image/figures/../../secret.png", root},
        {"encoded parent step", "tolmmarkdown-asset://image/%2E%2E/secret.png", root},
        {"encoded slash and parent", "tolmmarkdown-asset://image/..%2Fsecret.png", root},
        {"link out of the folder", "tolmmarkdown-asset://image/escape.png", root},
        {"not an image", "tolmmarkdown-asset://image/notes.txt", root},
        {"NUL", "tolmmarkdown-asset://image/Photo.PNG%00.png", root},
        {"bad escape", "tolmmarkdown-asset://image/Photo%zz.PNG", root},
        {"cut escape", "tolmmarkdown-asset://image/Photo.PNG%4", root},
        {"empty root", "tolmmarkdown-asset://image/Photo.PNG", {}},
        {"empty path", "tolmmarkdown-asset://image/", root},
        {"host document", "tolmmarkdown-asset://document/Photo.PNG", root},
        {"unknown host", "tolmmarkdown-asset://other/Photo.PNG", root},
        {"no host", "tolmmarkdown-asset:Photo.PNG", root},
        {"other scheme", "file:///etc/passwd", root},
        {"FIFO", "tolmmarkdown-asset://image/x.png", root},
        {"over the size bound", "tolmmarkdown-asset://image/big.png", root},
        {"missing image", "tolmmarkdown-asset://image/none.png", root},
        {"missing bundle file", "tolmmarkdown-asset://bundle/none.js", root},
        {"bundle folder", "tolmmarkdown-asset://bundle/fonts", root},
        {"bundle parent", "tolmmarkdown-asset://bundle/..", root},
    };
    for (const Case& c : cases) {
        // A forbidden file gets the same answer as a missing one, so the page cannot find out what
        // exists outside the root.
        EXPECT_EQ(answerAssetRequest(c.uri, c.root), (AssetResponse{404, kNotFoundHeaders, {}})) << c.name;
    }
}

} // namespace
} // namespace tolm::reader
