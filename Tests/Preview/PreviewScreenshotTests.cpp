/*
 * Shows that an attached image really gets drawn, by counting pixels of its colour in a browser
 * screenshot. screenshotOf runs the host on a document and then headless Chromium on the resulting
 * MHTML, and pixelsOfColour reads the PNG that the browser saved. The test does this for an image
 * inside the document's folder and for the same image outside it. Without Chromium at the fixed
 * path the test is skipped.
 */
#include "PreviewFixtures.hpp"

#include "Platform/GObjectPtr.hpp"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

#include <string>

namespace tolm::preview {
namespace {

using test::TemporaryFolder;

constexpr const char* kChromium = "/usr/bin/chromium";
// The colour must not occur anywhere else in the page, because the second document is expected to
// have no pixel of it.
constexpr test::Colour kMagenta{255, 0, 255};
constexpr int kImageWidth = 240;
constexpr int kImageHeight = 160;

// Pixels of the screenshot that have the image's colour (give or take a step
// of rounding).
long pixelsOfColour(const std::filesystem::path& screenshot, test::Colour colour)
{
    GError* error = nullptr;
    const platform::GObjectPtr<GdkPixbuf> image(gdk_pixbuf_new_from_file(screenshot.c_str(), &error));
    GdkPixbuf* pixbuf = image.get();
    if (pixbuf == nullptr) {
        ADD_FAILURE() << "cannot read the screenshot: " << (error != nullptr ? error->message : "");
        g_clear_error(&error);
        // A count of -1 fails both checks of the test, the lower bound and the comparison with 0.
        return -1;
    }
    const int width = gdk_pixbuf_get_width(pixbuf);
    const int height = gdk_pixbuf_get_height(pixbuf);
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    const int channels = gdk_pixbuf_get_n_channels(pixbuf);
    const guchar* pixels = gdk_pixbuf_read_pixels(pixbuf);
    // Two steps either way are allowed, so a channel of 255 matches 253 to 255.
    const auto near = [](int a, int b) { return a - b <= 2 && b - a <= 2; };
    long found = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Rows may end in padding, so the stride gives the start of a row, not width times
            // channels. A fourth channel, if there is one, is skipped.
            const guchar* p = pixels + y * stride + x * channels;
            found += near(p[0], colour.red) && near(p[1], colour.green) && near(p[2], colour.blue) ? 1 : 0;
        }
    }
    return found;
}

// The host writes the MHTML of `document`; headless Chromium opens it and
// takes a screenshot.
std::filesystem::path screenshotOf(const TemporaryFolder& work, const std::filesystem::path& document)
{
    const auto archive = work.path() / "preview.mhtml";
    const test::CommandResult host = test::runCommand({TOLM_PREVIEW_HOST, document.string(), archive.string()});
    EXPECT_EQ(host.exitStatus, 0) << host.err;
    const auto profile = work.path() / "profile";
    const auto screenshot = work.path() / "screenshot.png";
    // Both runs use the same file name. Without this, a browser that saved nothing would let the
    // second run count the first picture.
    std::filesystem::remove(screenshot);
    // timeout ends a browser that hangs after 120 seconds, which then shows as a failed exit
    // status. The scale factor of 1 and the sRGB profile keep pixel counts and colours independent
    // of the machine.
    const test::CommandResult browser = test::runCommand({
        // No session bus: the browser has no business starting desktop services.
        "timeout", "120", "env", "DBUS_SESSION_BUS_ADDRESS=disabled:", kChromium, "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
        "--disable-background-networking", "--disable-component-update", "--disable-sync",
        "--user-data-dir=" + profile.string(), "--force-device-scale-factor=1", "--force-color-profile=srgb",
        "--hide-scrollbars", "--window-size=800,1100", "--screenshot=" + screenshot.string(),
        "file://" + archive.string(),
    });
    EXPECT_EQ(browser.exitStatus, 0) << browser.err;
    return screenshot;
}

TEST(PreviewScreenshot, ChromiumDrawsTheAttachedImage)
{
    if (!std::filesystem::exists(kChromium)) {
        GTEST_SKIP() << kChromium << " is not installed";
    }
    TemporaryFolder work;
    TemporaryFolder folder;
    folder.write("pictures/magenta.png", test::solidPNG(kMagenta, kImageWidth, kImageHeight));
    const auto shown = folder.write("shown.md", "# Drawn\n\nThe picture:\n\n![magenta](pictures/magenta.png)\n");
    // The same picture outside the previewed folder is never attached.
    folder.write("sub/hidden.md", "# Hidden\n\n![magenta](../pictures/magenta.png)\n");

    const long drawn = pixelsOfColour(screenshotOf(work, shown), kMagenta);
    // The image has 240 * 160 = 38400 pixels, and nine tenths of them, 34560, are enough.
    EXPECT_GE(drawn, kImageWidth * kImageHeight * 9 / 10);

    const long hidden = pixelsOfColour(screenshotOf(work, folder.path() / "sub/hidden.md"), kMagenta);
    EXPECT_EQ(hidden, 0);
}

} // namespace
} // namespace tolm::preview
