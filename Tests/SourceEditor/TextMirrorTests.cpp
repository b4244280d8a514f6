#include "SourceEditor/TextMirror.hpp"

#include <gtest/gtest.h>

namespace tolm::editor {
namespace {

TEST(TextMirror, FollowsEditsInCodePointOffsets)
{
    TextMirror mirror;
    mirror.assign("aé😀b");
    mirror.insert(3, "x");  // after the emoji
    EXPECT_EQ(mirror.text(), "aé😀xb");
    mirror.insert(0, "ü");  // far back from the last edit
    EXPECT_EQ(mirror.text(), "üaé😀xb");
    mirror.erase(2, 4);  // "é😀"
    EXPECT_EQ(mirror.text(), "üaxb");
    mirror.insert(4, "😀\n");  // at the end
    EXPECT_EQ(mirror.text(), "üaxb😀\n");
    mirror.erase(0, 6);
    EXPECT_EQ(mirror.text(), "");
    mirror.insert(0, "new");
    EXPECT_EQ(mirror.text(), "new");
}

} // namespace
} // namespace tolm::editor
