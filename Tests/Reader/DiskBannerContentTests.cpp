/*
 * Checks how a notice about a file on disk becomes the text and buttons of a banner. Each test
 * builds a notice with a DiskNotice factory, hands it to DiskBannerContent::of together with the
 * flag for shown changes, and compares the result as plain data, with no widget involved. The
 * first test fixes wording, identifiers and button order; the second fixes the style, action and
 * tone behind them.
 */
#include "Reader/DiskBannerContent.hpp"

#include "Session/DiskNotice.hpp"

#include <gtest/gtest.h>

namespace tolm::reader {
namespace {

using Action = DiskBannerContent::Action;
using Style = DiskBannerContent::Style;
using session::DiskNotice;

// Reduces the buttons to their titles in order, so that one comparison catches a missing, extra or
// misplaced button.
std::vector<std::string> titles(const DiskBannerContent& content)
{
    std::vector<std::string> result;
    for (const auto& button : content.buttons) {
        result.push_back(button.title);
    }
    return result;
}

TEST(DiskBannerContentTest, MessagesIdentifiersAndButtonsPerKind)
{
    const struct {
        DiskNotice notice;
        // True in one conflict row: against the row before it, only the first title differs, Hide
        // Changes instead of Show Changes.
        bool showingChanges;
        const char* message;
        const char* identifier;
        std::vector<std::string> buttons;
    } cases[] = {
        {DiskNotice::reloaded("notes.md"), false, "Reloaded notes.md from disk.", "external-reloaded", {"Dismiss"}},
        {DiskNotice::changed("notes.md"), false, "notes.md changed on disk. You can reload it.", "external-changed",
         {"Reload", "Dismiss"}},
        {DiskNotice::conflict("notes.md"), false, "notes.md changed on disk. Your unsaved edits are still here.",
         "external-conflict", {"Show Changes", "Keep Edits", "Reload from Disk"}},
        {DiskNotice::conflict("notes.md"), true, "notes.md changed on disk. Your unsaved edits are still here.",
         "external-conflict", {"Hide Changes", "Keep Edits", "Reload from Disk"}},
        // The name is shown as it is: no markup, no translation.
        {DiskNotice::changed("<b>a & b</b>.md"), false, "<b>a & b</b>.md changed on disk. You can reload it.",
         "external-changed", {"Reload", "Dismiss"}},
    };
    for (const auto& c : cases) {
        const auto content = DiskBannerContent::of(c.notice, c.showingChanges);
        EXPECT_EQ(content.message, c.message);
        EXPECT_EQ(content.identifier, c.identifier);
        // The message is printed on failure because the loop gives no other hint of which row was
        // being checked.
        EXPECT_EQ(titles(content), c.buttons) << c.message;
    }
}

TEST(DiskBannerContentTest, StylesAndActionsFollowTheButtons)
{
    const auto changed = DiskBannerContent::of(DiskNotice::changed("a.md"), false);
    EXPECT_EQ(changed.buttons[0], (DiskBannerContent::Button{"Reload", Style::prominent, Action::reload}));
    EXPECT_EQ(changed.buttons[1], (DiskBannerContent::Button{"Dismiss", Style::borderless, Action::dismiss}));

    const auto conflict = DiskBannerContent::of(DiskNotice::conflict("a.md"), false);
    EXPECT_EQ(conflict.buttons[0].action, Action::toggleChanges);
    EXPECT_EQ(conflict.buttons[0].style, Style::bordered);
    // In a conflict the emphasised button keeps the unsaved edits, whereas for a plain change it
    // is Reload.
    EXPECT_EQ(conflict.buttons[1], (DiskBannerContent::Button{"Keep Edits", Style::prominent, Action::keepEdits}));
    EXPECT_EQ(conflict.buttons[2].action, Action::reloadFromDisk);
    EXPECT_EQ(conflict.tone, DiskBannerContent::Tone::warning);
    EXPECT_EQ(DiskBannerContent::of(DiskNotice::reloaded("a.md"), false).tone, DiskBannerContent::Tone::success);
}

} // namespace
} // namespace tolm::reader
