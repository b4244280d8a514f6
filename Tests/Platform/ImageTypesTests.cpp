/*
 * Checks the lookup from a file name's extension to an image media type, which gives null for
 * anything it does not know.
 */
#include "Platform/ImageTypes.hpp"

#include <gtest/gtest.h>

namespace tolm::platform {
namespace {

TEST(ImageTypesTest, KnownExtensionsInAnyCaseAndNothingElse)
{
    struct Case {
        const char* path;
        const char* mediaType;  // null: not an image
    };
    // Only the last extension counts, so "photo.png.txt" is no image. In ".png" the dot starts the
    // name and leaves no extension.
    const Case cases[] = {
        {"a/photo.png", "image/png"}, {"photo.JPG", "image/jpeg"}, {"photo.Jpeg", "image/jpeg"},
        {"anim.gif", "image/gif"},    {"x.webp", "image/webp"},    {"logo.SVG", "image/svg+xml"},
        {"photo.png.txt", nullptr},   {"png", nullptr},            {".png", nullptr},
        {"photo.", nullptr},          {"photo.tiff", nullptr},     {"photo.p\u0130ng", nullptr},
    };
    for (const Case& c : cases) {
        const ImageType* type = imageTypeOf(c.path);
        if (c.mediaType == nullptr) {
            EXPECT_EQ(type, nullptr) << c.path;
        } else {
            // Ends the test here on null, since the next line dereferences `type`.
            ASSERT_NE(type, nullptr) << c.path;
            EXPECT_EQ(type->mediaType, c.mediaType) << c.path;
        }
    }
}

} // namespace
} // namespace tolm::platform
