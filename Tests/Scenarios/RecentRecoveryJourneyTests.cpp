/*
 * Opens a file so that it enters the recents, deletes it from disk, then asks for it again and
 * checks the alert that comes up. The rows at the end drive one test body: each picks where the
 * file is asked for, which button answers, and what must be left afterwards. The order matters,
 * since the file has to be recorded, and for the sidebar also listed, before it is deleted.
 */
#include "Scenarios/ScenarioHarness.hpp"

#include "Services/AppServices.hpp"
#include "Session/RecentItems.hpp"
#include "Session/WorkspaceSession.hpp"
#include "Support/ControllerEvents.hpp"
#include "Support/WidgetLookup.hpp"
#include "Workspace/Gtk/SidebarRowWidget.hpp"

#include <glibmm/variant.h>

#include <algorithm>

namespace tolm::scenario {
namespace {

// What each answer to the alert of a recent file that is gone leaves, asked
// from File ▸ Open Recent or from the file's row among the sidebar's recents.
struct RecoveryAnswer {
    // Becomes the test's suffix, which must be unique in the suite: two rows answer "remove", so
    // the response could not serve.
    const char* name;
    const char* response;
    bool keepsItem;
    // When true, the answer leads to a file chooser, which the test must answer before anything
    // else can hold.
    bool opensLocated;
    bool fromSidebar;
};
void PrintTo(const RecoveryAnswer& answer, std::ostream* out) { *out << answer.response; }

class RecentRecoveryJourney : public Scenario, public ::testing::WithParamInterface<RecoveryAnswer> {
protected:
    bool recentHolds(const std::filesystem::path& file)
    {
        // Paths are compared as exact strings, so `file` must be spelled as it was when opened.
        const auto& items = application().services().recents().items().get();
        return std::any_of(items.begin(), items.end(), [&](const auto& item) { return item.path == file.string(); });
    }

    // The sidebar's row of the recent item `file` on screen, if any (the
    // file's own row, while it is the document, is another).
    workspace::SidebarRowWidget* recentRow(const std::filesystem::path& file)
    {
        for (auto* widget : test::descendants(window())) {
            auto* row = dynamic_cast<workspace::SidebarRowWidget*>(widget);
            if (row != nullptr && row->get_mapped() && row->row().kind == workspace::SidebarRow::Kind::recent &&
                row->row().path == file.string()) {
                return row;
            }
        }
        return nullptr;
    }
};

TEST_P(RecentRecoveryJourney, OpenRecentOfAFileThatIsGoneAsksWhatToDo)
{
    const auto& answer = GetParam();
    const auto gone = files.write("Gone.md", "# Gone\n");
    const auto elsewhere = files.write("Moved/Found.md", "# Found\n");
    openDocument(gone);
    ASSERT_TRUE(recentHolds(gone));
    if (answer.fromSidebar) {
        // With another file open, the sidebar lists the gone one among its recents.
        openDocument(files.write("Other.md", "# Other\n"));
        // The click further down dereferences the row without a null check, so it has to be on
        // screen by now.
        ASSERT_TRUE(waitFor([&] { return recentRow(gone) != nullptr; }));
    }
    std::filesystem::remove(gone);

    if (answer.fromSidebar) {
        test::clickWith(*recentRow(gone), GDK_BUTTON_PRIMARY);
    } else {
        // File ▸ Open Recent ▸ the first item.
        application().application().activate_action("open-recent", Glib::Variant<gint32>::create(0));
    }
    AdwMessageDialog* alert = shownAlert("recent-recovery");
    ASSERT_NE(alert, nullptr) << "no recovery alert";
    // Read before the alert is answered, because the answer ends with this value empty.
    const auto& recovery = session().recentItems().recentRecovery.get();
    ASSERT_TRUE(recovery.has_value());
    EXPECT_EQ(adw_message_dialog_get_heading(alert), recovery->title());
    EXPECT_EQ(adw_message_dialog_get_body(alert), recovery->message());
    EXPECT_STREQ(adw_message_dialog_get_response_label(alert, "recover"), "Locate");
    EXPECT_STREQ(adw_message_dialog_get_response_label(alert, "cancel"), "Cancel");
    EXPECT_STREQ(adw_message_dialog_get_response_label(alert, "remove"), "Remove from Recents");
    EXPECT_EQ(gtk_window_get_transient_for(GTK_WINDOW(alert)), GTK_WINDOW(window().gobj()));
    EXPECT_TRUE(gtk_window_get_modal(GTK_WINDOW(alert)));

    ASSERT_TRUE(respond(alert, answer.response));
    if (answer.opensLocated) {
        // The file was moved in name only: Found.md is a separate file written at the start, and
        // choosing it makes it the document and a recent item.
        ASSERT_TRUE(choose(elsewhere));
        ASSERT_TRUE(waitFor([&] {
            const auto& document = session().document.get();
            return document && document->url == elsewhere;
        }));
        EXPECT_TRUE(recentHolds(elsewhere));
    }
    // With "recover", keepsItem is false, so this waits until the old path has left the recents
    // even though the located file joined them; with "cancel" the old path must still be there.
    EXPECT_TRUE(waitFor([&] { return recentHolds(gone) == answer.keepsItem; }));
    if (answer.fromSidebar) {
        EXPECT_TRUE(waitFor([&] { return (recentRow(gone) != nullptr) == answer.keepsItem; }));
    }
    // Whatever the answer, the session must end with no recovery pending.
    EXPECT_TRUE(waitFor([&] { return !session().recentItems().recentRecovery.get().has_value(); }));
}

INSTANTIATE_TEST_SUITE_P(Answers, RecentRecoveryJourney,
                         ::testing::Values(RecoveryAnswer{"recover", "recover", false, true, false},
                                           RecoveryAnswer{"cancel", "cancel", true, false, false},
                                           RecoveryAnswer{"remove", "remove", false, false, false},
                                           RecoveryAnswer{"removeFromTheSidebar", "remove", false, false, true}),
                         [](const auto& row) { return std::string(row.param.name); });

} // namespace
} // namespace tolm::scenario
