/*
 * Drives the empty library, error and onboarding screens as real GTK widgets. A test builds a view
 * over a fake session, usually maps it in a window through ShownScreen, clicks buttons or
 * activates named actions, and compares the session's recorded calls, in order, with the expected
 * strings. The view is always declared before the ShownScreen that borrows it, so the window lets
 * go of the widget before the widget is destroyed. Onboarding puts a flow between view and
 * session, and its pause is driven by a manual scheduler instead of real time.
 */
#include "Screens/Gtk/EmptyLibraryView.hpp"
#include "Screens/Gtk/ErrorStateView.hpp"
#include "Screens/Gtk/OnboardingView.hpp"

#include "Platform/GObjectPtr.hpp"
#include "Support/ControllerEvents.hpp"
#include "Support/DefaultsFixture.hpp"
#include "Support/FakeOnboardingSession.hpp"
#include "Support/FakeScreenSession.hpp"
#include "Support/GtkEnvironment.hpp"
#include "Support/ManualScheduler.hpp"
#include "Support/RecordingUsageSink.hpp"
#include "Support/WidgetLookup.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <gtkmm/window.h>

#include <memory>
#include <string>
#include <vector>

namespace tolm::screens {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using test::findByName;
using test::findButton;

// Shows `content` in its own window for the test's length.
class ShownScreen {
public:
    // Waits for mapping and a non-zero width because the tests measure bounds, and a widget has no
    // size until it has been laid out.
    explicit ShownScreen(Gtk::Widget& content)
    {
        window_.set_default_size(900, 700);
        window_.set_child(content);
        window_.present();
        test::spinUntil([&] { return content.get_mapped() && content.get_width() > 0; });
    }
    // The content belongs to the caller, so it is taken out before the window is destroyed.
    // Draining then runs callbacks already queued while the view and its session still exist.
    ~ShownScreen()
    {
        window_.unset_child();
        window_.destroy();
        test::drainMainContext();
    }

private:
    Gtk::Window window_;
};

TEST(EmptyLibraryViewTest, EachButtonOpensItsPanel)
{
    test::FakeScreenSession session;
    EmptyLibraryView view(session);
    ShownScreen shown(view);

    auto* openFile = findByName<Gtk::Button>(view, "empty.openFile");
    auto* openFolder = findByName<Gtk::Button>(view, "empty.openFolder");
    ASSERT_NE(openFile, nullptr);
    ASSERT_NE(openFolder, nullptr);
    EXPECT_TRUE(openFile->has_css_class("secondary"));
    EXPECT_TRUE(openFolder->has_css_class("primary"));
    // Both buttons must have the same width although their labels differ in length.
    EXPECT_EQ(test::boundsIn(*openFile, view).size.width, 128);
    EXPECT_EQ(test::boundsIn(*openFolder, view).size.width, 128);

    test::click(openFile);
    test::click(openFolder);
    EXPECT_THAT(session.calls, ElementsAre("file panel", "folder panel"));
}

// The shortcut triggers attached to `widget` that work wherever the focus is
// in its window (a button's own Space and Return work only on it), as text.
std::vector<std::string> shortcutTriggers(Gtk::Widget& widget)
{
    std::vector<std::string> triggers;
    test::forEachController(widget, [&](GObject* controller) {
        if (!GTK_IS_SHORTCUT_CONTROLLER(controller) ||
            gtk_shortcut_controller_get_scope(GTK_SHORTCUT_CONTROLLER(controller)) == GTK_SHORTCUT_SCOPE_LOCAL) {
            return;
        }
        // A shortcut controller is itself a list model of its shortcuts. Each get_item call
        // returns a reference owned by the caller, which is why the result goes into an owning
        // pointer.
        for (guint j = 0; j < g_list_model_get_n_items(G_LIST_MODEL(controller)); ++j) {
            const platform::GObjectPtr<GtkShortcut> shortcut(
                GTK_SHORTCUT(g_list_model_get_item(G_LIST_MODEL(controller), j)));
            // The caller owns the returned string, so it is copied into the vector before being
            // freed. The trigger itself is only borrowed from the shortcut.
            gchar* text = gtk_shortcut_trigger_to_string(gtk_shortcut_get_trigger(shortcut.get()));
            triggers.emplace_back(text);
            g_free(text);
        }
    });
    return triggers;
}

// No window is needed here, because the controllers are looked up on the buttons and nothing is
// measured.
TEST(EmptyLibraryViewTest, OnlyTheFileButtonHasAShortcut)
{
    test::FakeScreenSession session;
    EmptyLibraryView view(session);
    EXPECT_THAT(shortcutTriggers(*findByName(view, "empty.openFile")), ElementsAre("<Control>o"));
    EXPECT_TRUE(shortcutTriggers(*findByName(view, "empty.openFolder")).empty());
}

TEST(EmptyLibraryViewTest, TheCardIsAtMost590WideAndCentred)
{
    test::FakeScreenSession session;
    EmptyLibraryView view(session);
    ShownScreen shown(view);
    auto* card = test::findByCSSClass(view, "empty-library-card");
    ASSERT_NE(card, nullptr);
    const auto bounds = test::boundsIn(*card, view);
    EXPECT_EQ(bounds.size.width, 590);
    // In a view 900 wide the left edge belongs at (900 - 590) / 2 = 155; the tolerance of 1
    // absorbs rounding to whole pixels.
    EXPECT_NEAR(bounds.origin.x, (view.get_width() - bounds.size.width) / 2, 1);
    EXPECT_EQ(test::boundsIn(*findByName(view, "empty.openFile"), view).size.width, 128);
}

TEST(ErrorStateViewTest, ShowsExactlyTheRecoveryActionsItsFlagsAllow)
{
    struct Case {
        FailedOpen error;
        std::vector<std::string> buttons;
    };
    // The four flags follow the order of the buttons: {true, false, false, true} gives "Try Again"
    // and "Back", and the third flag alone gives "Reauthorize Folder". With all four false no
    // button is shown. Labels are compared in order, so a swapped pair fails as well as an extra
    // one.
    const Case cases[] = {
        {{"Can't open", "Gone.", false, false, false, false}, {}},
        {{"Can't open", "Gone.", true, false, false, true}, {"Try Again", "Back"}},
        {{"Can't open", "Gone.", true, true, true, true}, {"Try Again", "Locate File", "Reauthorize Folder", "Back"}},
        {{"Can't open", "Gone.", false, false, true, false}, {"Reauthorize Folder"}},
    };
    for (const Case& c : cases) {
        test::FakeScreenSession session;
        ErrorStateView view(c.error, session);
        ShownScreen shown(view);
        EXPECT_THAT(test::shownButtonLabels(view), ElementsAreArray(c.buttons));
    }
}

TEST(ErrorStateViewTest, EachButtonForwardsToTheSession)
{
    test::FakeScreenSession session;
    ErrorStateView view({"t", "m", true, true, true, true}, session);
    ShownScreen shown(view);
    // Locating a file and reauthorizing a folder have no session calls of their own: they are
    // recorded as the plain file and folder panels.
    for (const char* label : {"Try Again", "Locate File", "Reauthorize Folder", "Back"}) {
        test::click(findButton(view, label));
    }
    EXPECT_THAT(session.calls, ElementsAre("retry", "file panel", "folder panel", "back"));
}

TEST(ErrorStateViewTest, TextsAreShownAsGivenAndLongMessagesWrapWithin420)
{
    test::FakeScreenSession session;
    // Tags, an ampersand, underscores and a run of 40 spaces must survive unchanged. A label that
    // parsed markup or mnemonics would show a different text, and the lookup by the full string
    // would fail. The 60 words add 300 characters, far more than one line holds.
    const std::string longMessage = "A <b>%@</b> & _underscore_ " + std::string(40, ' ') + [] {
        std::string words;
        for (int i = 0; i < 60; ++i) words += "word ";
        return words;
    }();
    ErrorStateView view({"ERROR_TITLE_KEY <i>", longMessage, false, false, false, false}, session);
    ShownScreen shown(view);
    EXPECT_NE(test::findLabel(view, "ERROR_TITLE_KEY <i>"), nullptr);
    auto* shownMessage = test::findLabel(view, longMessage);
    ASSERT_NE(shownMessage, nullptr);
    EXPECT_LE(shownMessage->get_width(), 420);
    EXPECT_GT(shownMessage->get_height(), 40) << "wrapped onto several lines";
}

// Members are declared in order of dependence: the flow uses the session, settings, analytics and
// scheduler, the view uses the flow, and the window holds the view. Destruction runs in reverse,
// so keep this order when adding a member.
class OnboardingViewTest : public test::DefaultsFixture {
protected:
    void SetUp() override
    {
        DefaultsFixture::SetUp();
        preferences = std::make_unique<services::PreferenceStore>(*defaults);
        analytics = test::recorderInto(*defaults, sink, scheduler);
        session = std::make_unique<test::FakeOnboardingSession>(*preferences, *analytics);
        settings = std::make_unique<SettingsViewSettings>(*defaults);
        // The callback writes into the session's own call list, so opening settings can be checked
        // in sequence with the session calls.
        flow = std::make_unique<OnboardingFlow>(
            *session, *settings, analytics.get(), scheduler, [this] { session->calls.push_back("open settings"); });
        view = std::make_unique<OnboardingView>(*flow);
        shown = std::make_unique<ShownScreen>(*view);
    }

    // Takes the view out of its window while the flow and session behind it are still alive.
    void TearDown() override { shown.reset(); }

    Gtk::Button* button(const char* name) { return findByName<Gtk::Button>(*view, name); }

    test::ManualScheduler scheduler;
    std::shared_ptr<test::RecordingUsageSink> sink = std::make_shared<test::RecordingUsageSink>();
    std::unique_ptr<services::PreferenceStore> preferences;
    std::unique_ptr<usage::UsageAnalytics> analytics;
    std::unique_ptr<test::FakeOnboardingSession> session;
    std::unique_ptr<SettingsViewSettings> settings;
    std::unique_ptr<OnboardingFlow> flow;
    std::unique_ptr<OnboardingView> view;
    std::unique_ptr<ShownScreen> shown;
};

TEST_F(OnboardingViewTest, ContinueAndBackMoveBetweenThePages)
{
    EXPECT_EQ(view->get_name(), "onboarding");
    EXPECT_THAT(test::shownButtonLabels(*view), ElementsAre("Not now", "Continue"));
    test::click(button("onboarding.continue"));
    // The second page's buttons can be found before they are on screen, so the test waits for one
    // to be mapped before reading the shown labels.
    test::spinUntil([&] { return button("onboarding.openFolder")->get_mapped(); });
    EXPECT_EQ(view->page(), 1);
    EXPECT_THAT(test::shownButtonLabels(*view), ElementsAre("Set up…", "Back", "Open File", "Open Folder"));
    test::click(findButton(*view, "Back"));
    EXPECT_EQ(view->page(), 0);
    EXPECT_TRUE(session->calls.empty());
}

TEST_F(OnboardingViewTest, ReturnOpensAFolderOnlyOnTheStartPage)
{
    // The default action is tried on the first page, where it must leave the session alone, and
    // then on the start page, where it finishes onboarding and opens the folder panel after the
    // pause.
    view->activate_action("onboarding.default");
    EXPECT_TRUE(session->calls.empty());
    test::click(button("onboarding.continue"));
    view->activate_action("onboarding.default");
    scheduler.advance(OnboardingFlow::kPanelPause);
    EXPECT_THAT(session->calls, ElementsAre("finish open_folder caller-opens", "folder panel"));
}

TEST_F(OnboardingViewTest, EscapeOnTheStartPageDismissesRatherThanGoingBack)
{
    test::click(button("onboarding.continue"));
    view->activate_action("onboarding.cancel");
    EXPECT_THAT(session->calls, ElementsAre("dismiss skipped"));
    EXPECT_EQ(view->page(), 1);
}

TEST_F(OnboardingViewTest, TheButtonsTakeTheirExits)
{
    // One view goes through all four exits, since the fake session leaves it in place after each,
    // and the calls add up in a single list. The scheduler is never advanced, so "file panel" is
    // missing from the list and remains as the one pending entry.
    test::click(button("onboarding.notNow"));
    test::click(button("onboarding.continue"));
    test::click(button("onboarding.openFile"));
    test::click(button("onboarding.editorSetup"));
    EXPECT_THAT(session->calls, ElementsAre("finish skip", "restore", "finish open_file caller-opens",
                                            "dismiss not_offered", "open settings"));
    EXPECT_EQ(scheduler.pendingCount(), 1u) << "the file panel waits for its pause";
}

} // namespace
} // namespace tolm::screens
