/*
 * Opens the update dialogs for real and answers them from code, without a user. Showing a dialog
 * returns while it is still open, so each test finds the window by its widget name, reads its
 * texts and, where a choice is expected, emits a response and waits for the callback. The fixture
 * closes leftover dialogs, so one test's window is not found by the next.
 */
#include "Services/Gtk/UpdateDialogs.hpp"

#include "Support/TemporaryConfigHome.hpp"
#include "Support/FakeDesktopAppearance.hpp"
#include "Support/GtkEnvironment.hpp"
#include "Support/ToplevelWindows.hpp"

#include <adwaita.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tolm::services {
namespace {

using platform::UpdateChoice;

// The open update dialog, if there is one.
AdwMessageDialog* openDialog()
{
    // The pointer is borrowed from GTK and is valid only until the dialog is destroyed.
    GtkWidget* window = test::shownToplevelNamed("updates.dialog");
    return window != nullptr ? ADW_MESSAGE_DIALOG(window) : nullptr;
}

class UpdateDialogsTests : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The loop ends because a destroyed dialog is no longer found by name.
        while (AdwMessageDialog* dialog = openDialog()) {
            gtk_window_destroy(GTK_WINDOW(dialog));
        }
        test::drainMainContext();
    }

    UpdateDialogs dialogs{"2.3", nullptr};
    // The heading is built from the second value: 2.4 appears in it, 240 does not.
    const platform::AvailableUpdate update{"240", "2.4", "https://example.org/2.4"};
};

TEST_F(UpdateDialogsTests, EachAnswerOfTheUpdateDialogIsAChoice)
{
    const std::vector<std::pair<const char*, UpdateChoice>> answers{
        {UpdateDialogs::kViewResponse, UpdateChoice::install},
        {UpdateDialogs::kSkipResponse, UpdateChoice::skip},
        {UpdateDialogs::kLaterResponse, UpdateChoice::dismiss},
    };
    for (const auto& [response, expected] : answers) {
        // A fresh optional for each round: if the callback never ran, the empty value would differ
        // from every expected choice.
        std::optional<UpdateChoice> choice;
        dialogs.showUpdate(update, [&](UpdateChoice made) { choice = made; });
        AdwMessageDialog* dialog = openDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(std::string(adw_message_dialog_get_heading(dialog)), "Tolm Markdown 2.4 is available");
        // Closing the window without pressing a button therefore counts as the later answer, which
        // maps to dismiss.
        EXPECT_EQ(std::string(adw_message_dialog_get_close_response(dialog)), UpdateDialogs::kLaterResponse);
        // A click answers, then closes the dialog.
        adw_message_dialog_response(dialog, response);
        gtk_window_destroy(GTK_WINDOW(dialog));
        test::drainMainContext();
        EXPECT_EQ(choice, expected) << response;
    }
}

TEST_F(UpdateDialogsTests, AFailedCheckSaysWhy)
{
    dialogs.showCheckFailed("The update feed answered with status 404.");
    AdwMessageDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(std::string(adw_message_dialog_get_heading(dialog)), "Update check failed");
    EXPECT_EQ(std::string(adw_message_dialog_get_body(dialog)), "The update feed answered with status 404.");
}

} // namespace
} // namespace tolm::services
