/*
 * Runs the settings window against real stores that share one defaults store, and checks both
 * directions: a control writes to its store, and a change in the store moves the control. Tests
 * prepare stored values first, then call open(), which builds and presents the window and waits
 * for its layout, and select a tab before touching the controls on it. Delayed sizing runs on a
 * manual scheduler. A second fixture adds a temporary resource folder for the button that copies
 * the setup command.
 */
#include "Screens/Gtk/SettingsWindow.hpp"
#include "Screens/Gtk/SetupCommandControl.hpp"
#include "Screens/SetupCommand.hpp"

#include "Support/ControllerEvents.hpp"
#include "Support/DefaultsFixture.hpp"
#include "Support/FakeUpdaterUserInterface.hpp"
#include "Support/GtkEnvironment.hpp"
#include "Support/ManualScheduler.hpp"
#include "Support/RecordingUsageSink.hpp"
#include "Support/ResourceFolderOverride.hpp"
#include "Support/WidgetLookup.hpp"

#include <gdkmm/clipboard.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <gtkmm/adjustment.h>
#include <gtkmm/scale.h>
#include <gtkmm/switch.h>
#include <gtkmm/togglebutton.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace tolm::screens {
namespace {

using test::findButton;
using test::findByName;
using test::spinUntil;

// The window is declared last so that it is destroyed before the stores it works on. The update
// service stays without an updater unless a test configures it.
class SettingsWindowTest : public test::DefaultsFixture {
protected:
    void SetUp() override
    {
        DefaultsFixture::SetUp();
        preferences = std::make_unique<services::PreferenceStore>(*defaults);
        recents = std::make_unique<services::RecentStore>(*defaults);
        viewSettings = std::make_unique<SettingsViewSettings>(*defaults);
        analytics = test::recorderInto(*defaults, sink, scheduler);
    }

    // Some tests close the window themselves, hence the check. Draining afterwards lets queued
    // callbacks finish while the stores still exist.
    void TearDown() override
    {
        if (window) {
            window->destroy();
            window.reset();
        }
        test::drainMainContext();
    }

    // Takes the stores as they are at this moment, so a test that replaces one or seeds a value
    // must do so before the call. It waits for the tabs to have a height because scrolling and
    // sizing checks need a finished layout.
    void open()
    {
        window = std::make_unique<SettingsWindow>(
            SettingsWindow::Stores{*preferences, *recents, updates, *viewSettings, analytics.get()}, nullptr,
            scheduler);
        window->present();
        ASSERT_TRUE(spinUntil([&] { return window->get_mapped() && findByName(*window, "settings.tabs")->get_height() > 0; }));
    }

    std::string shownTab() const
    {
        auto* tabs = findByName(*window, "settings.tabs");
        return adw_view_stack_get_visible_child_name(ADW_VIEW_STACK(tabs->gobj()));
    }

    void showTab(const char* tag)
    {
        adw_view_stack_set_visible_child_name(ADW_VIEW_STACK(findByName(*window, "settings.tabs")->gobj()), tag);
        spinUntil([&] { return shownTab() == tag; });
    }

    test::ManualScheduler scheduler;
    std::shared_ptr<test::RecordingUsageSink> sink = std::make_shared<test::RecordingUsageSink>();
    std::unique_ptr<services::PreferenceStore> preferences;
    std::unique_ptr<services::RecentStore> recents;
    std::unique_ptr<SettingsViewSettings> viewSettings;
    std::unique_ptr<usage::UsageAnalytics> analytics;
    services::UpdateService updates;
    std::unique_ptr<SettingsWindow> window;
};

TEST_F(SettingsWindowTest, OpensOnTheTabLastShownAndRemembersTheChoice)
{
    open();
    EXPECT_EQ(shownTab(), "general");
    showTab("updates");
    // Reads the tab through a separate store, so the choice must have been written out and not
    // merely kept in the window.
    EXPECT_EQ(reopened().text(SettingsViewSettings::kSelectedTabKey), "updates");
    window->destroy();
    window.reset();

    open();
    EXPECT_EQ(shownTab(), "updates");
    int panes = 0;
    // Hidden tabs count too: all four panes are built with the window, not on first showing.
    for (auto* widget : test::descendants(*window)) {
        panes += widget->get_name().raw() == "settings.content" ? 1 : 0;
    }
    EXPECT_EQ(panes, 4);
}

TEST_F(SettingsWindowTest, AnUnknownStoredTabShowsGeneralAndIsKept)
{
    // The fallback to the general tab is for display only. Writing it back would replace the
    // stored value just by opening the window.
    viewSettings->setSelectedTab("bogus");
    open();
    EXPECT_EQ(shownTab(), "general");
    EXPECT_EQ(viewSettings->selectedTab(), "bogus");
}

TEST_F(SettingsWindowTest, TogglesWriteThroughAndFollowTheStore)
{
    open();
    auto* lineNumbers = findByName<Gtk::Switch>(*window, "settings.showLineNumbers");
    ASSERT_NE(lineNumbers, nullptr);
    EXPECT_FALSE(lineNumbers->get_active());
    lineNumbers->set_active(true);
    EXPECT_TRUE(preferences->showLineNumbers().get());
    EXPECT_EQ(reopened().boolean("showLineNumbers"), true);
    // The other direction: the switch must follow at once, since the main loop is not run between
    // the change and the check.
    preferences->setShowLineNumbers(false);
    EXPECT_FALSE(lineNumbers->get_active());
}

TEST_F(SettingsWindowTest, ClearRecentItemsIsAvailableOnlyWithItems)
{
    open();
    auto* clear = findButton(*window, "Clear Recent Items");
    ASSERT_NE(clear, nullptr);
    EXPECT_FALSE(clear->get_sensitive());
    // The button's sensitivity follows the list in both directions, on when an item is recorded
    // and off again once the list is cleared.
    recents->record("a.md", "/w/a.md", false, {});
    EXPECT_TRUE(clear->get_sensitive());
    test::click(clear);
    EXPECT_TRUE(recents->items().get().empty());
    EXPECT_FALSE(clear->get_sensitive());
    // A second store over the same defaults shows that the clearing was saved, not only applied in
    // memory.
    services::RecentStore stored(*defaults);
    EXPECT_TRUE(stored.items().get().empty());
}

TEST_F(SettingsWindowTest, PickersOfferTheChoicesInOrderAndWriteThrough)
{
    open();
    showTab("appearance");
    auto* appearancePane = findByName(*window, "settings.tabs");
    // The search covers the whole tab stack, yet only buttons on the shown tab may be listed. The
    // first three labels belong to the appearance picker, the last three to the reading type.
    EXPECT_THAT(test::shownButtonLabels(*appearancePane),
                ::testing::ElementsAre("System", "Light", "Dark", "Serif", "Sans", "Mono"));
    test::click(findButton(*appearancePane, "Dark"));
    test::click(findButton(*appearancePane, "Mono"));
    EXPECT_EQ(preferences->appearance().get(), services::AppearancePreference::dark);
    EXPECT_EQ(preferences->readingType().get(), rendering::ReadingType::mono);
    // Setting the store from outside must also move the selection, from "Dark" to "Light".
    preferences->setAppearance(services::AppearancePreference::light);
    EXPECT_TRUE(dynamic_cast<Gtk::ToggleButton*>(findButton(*appearancePane, "Light"))->get_active());
}

TEST_F(SettingsWindowTest, SlidersStoreSnappedValuesAndFollowChangesMadeElsewhere)
{
    open();
    showTab("appearance");
    auto* size = findByName<Gtk::Scale>(*window, "settings.size");
    auto* width = findByName<Gtk::Scale>(*window, "settings.width");
    auto* spacing = findByName<Gtk::Scale>(*window, "settings.lineSpacing");
    ASSERT_TRUE(size && width && spacing);
    EXPECT_NE(test::findLabel(*window, "17 pt"), nullptr);
    EXPECT_NE(test::findLabel(*window, "800 px"), nullptr);
    EXPECT_NE(test::findLabel(*window, "1.60×"), nullptr);

    // Sizes snap to whole points with halves going up: 17.4 is stored as 17 and 17.5 as 18. Widths
    // snap to steps of 20, so 770, midway between 760 and 780, becomes 780.
    size->set_value(17.4);
    EXPECT_EQ(preferences->readingFontSize().get(), 17);
    size->set_value(17.5);
    EXPECT_EQ(preferences->readingFontSize().get(), 18);
    width->set_value(770);
    EXPECT_EQ(preferences->readingWidth().get(), 780);
    spacing->set_value(1.9);
    // This is an exact comparison, so a snap that left a rounding error in 1.9 would fail.
    EXPECT_EQ(preferences->lineSpacing().get(), 1.9);
    EXPECT_NE(test::findLabel(*window, "1.90×"), nullptr);

    // The size stands at 18 after the steps above, so one increase must bring both the knob and
    // its label to 19.
    preferences->increaseReadingFontSize();
    EXPECT_EQ(size->get_value(), 19);
    EXPECT_NE(test::findLabel(*window, "19 pt"), nullptr);
}

TEST_F(SettingsWindowTest, TheArrowKeysMoveASliderByItsStep)
{
    open();
    showTab("appearance");
    using Setting = const platform::Observable<double>& (services::PreferenceStore::*)() const;
    // The getter is held as a member pointer so that one loop can read three different settings.
    struct Case {
        const char* slider;
        Setting setting;
        guint key;
        double stored;
    };
    // The rows share one window and build on each other: Right takes the size from 17 to 18, and
    // Left then brings it back to 17. Width goes from 800 down one step of 20, line spacing from
    // 1.60 up one step of 0.05.
    const Case cases[] = {
        {"settings.size", &services::PreferenceStore::readingFontSize, GDK_KEY_Right, 18},
        {"settings.size", &services::PreferenceStore::readingFontSize, GDK_KEY_Left, 17},
        {"settings.width", &services::PreferenceStore::readingWidth, GDK_KEY_Left, 780},
        {"settings.lineSpacing", &services::PreferenceStore::lineSpacing, GDK_KEY_Right, 1.65},
    };
    for (const Case& pressed : cases) {
        SCOPED_TRACE(pressed.slider);
        auto* slider = findByName<Gtk::Scale>(*window, pressed.slider);
        ASSERT_NE(slider, nullptr);
        EXPECT_TRUE(test::pressShortcut(*slider, pressed.key));
        // A tolerance is used because 1.60 plus 0.05 need not equal 1.65 exactly in floating
        // point.
        EXPECT_NEAR(((*preferences).*pressed.setting)().get(), pressed.stored, 1e-9);
    }
}

TEST_F(SettingsWindowTest, AStoredValueOutsideTheRangeOrNotANumberIsShownAndLeftAlone)
{
    defaults->set("readingFontSize", 30.0);
    // The store is rebuilt after the write so that the window starts from the stored 30. Showing a
    // value the slider cannot reach must not clamp what is stored.
    preferences = std::make_unique<services::PreferenceStore>(*defaults);
    open();
    showTab("appearance");
    auto* size = findByName<Gtk::Scale>(*window, "settings.size");
    EXPECT_NE(test::findLabel(*window, "30 pt"), nullptr);
    EXPECT_EQ(preferences->readingFontSize().get(), 30);

    const double knob = size->get_value();
    // Not-a-number is shown as a dash, and the width slider must still hold a finite position. The
    // size slider, already out of range, must not move because another setting changed.
    preferences->setReadingWidth(std::numeric_limits<double>::quiet_NaN());
    EXPECT_NE(test::findLabel(*window, "—"), nullptr);
    EXPECT_EQ(size->get_value(), knob);
    auto* width = findByName<Gtk::Scale>(*window, "settings.width");
    EXPECT_TRUE(std::isfinite(width->get_value()));

    // Once the user moves the slider, the new value replaces the out-of-range 30 as usual.
    size->set_value(21);
    EXPECT_EQ(preferences->readingFontSize().get(), 21);
}

// The alert on screen after "Check Now", or nothing.
GtkWidget* shownUpdateAlert()
{
    GtkWidget* alert = nullptr;
    // The dialog is a toplevel of its own, so it is searched for among all toplevels rather than
    // inside the settings window. The mapped check skips one that is not on screen. The caller
    // frees the list, but not the widgets in it.
    GList* toplevels = gtk_window_list_toplevels();
    for (GList* item = toplevels; item != nullptr; item = item->next) {
        if (g_strcmp0(gtk_widget_get_name(GTK_WIDGET(item->data)), "settings.updateAlert") == 0 &&
            gtk_widget_get_mapped(GTK_WIDGET(item->data))) {
            alert = GTK_WIDGET(item->data);
        }
    }
    g_list_free(toplevels);
    return alert;
}

TEST_F(SettingsWindowTest, CheckNowWithoutAnUpdaterSaysWhyEveryTime)
{
    open();
    showTab("updates");
    // An empty bundle description leaves the service without an updater, and the pane shows the
    // matching status.
    updates.configure(platform::BundleInfo{});
    EXPECT_NE(test::findLabel(*window, services::UpdateService::notConfiguredStatus()), nullptr);

    // The second round matters: if "OK" did not clear the message, the next click might change
    // nothing and raise no alert.
    for (int round = 0; round < 2; ++round) {
        test::click(findButton(*window, "Check Now"));
        EXPECT_EQ(window->updatesPane().updateMessage(), services::UpdateService::notConfiguredInstruction());
        ASSERT_TRUE(spinUntil([] { return shownUpdateAlert() != nullptr; }));
        auto* alert = ADW_MESSAGE_DIALOG(shownUpdateAlert());
        EXPECT_STREQ(adw_message_dialog_get_heading(alert), "Software Updates");
        EXPECT_EQ(adw_message_dialog_get_body(alert), services::UpdateService::notConfiguredInstruction());
        auto* ok = findButton(*Glib::wrap(GTK_WIDGET(alert)), "OK");
        ASSERT_NE(ok, nullptr);
        test::click(ok);
        EXPECT_EQ(window->updatesPane().updateMessage(), std::nullopt);
        // The message is cleared at once, but the dialog takes some main loop turns to leave the
        // screen. Without this wait the next round could find the old alert.
        ASSERT_TRUE(spinUntil([] { return shownUpdateAlert() == nullptr; }));
    }
}

TEST_F(SettingsWindowTest, CheckNowWithAnUpdaterShowsNoAlert)
{
    test::FakeUpdaterUserInterface ui;
    // The factory keeps a reference to the fake interface, so that object is declared first and
    // outlives the service.
    services::UpdateService configured([&](const platform::UpdaterConfiguration& configuration,
                                            platform::UpdaterDelegate& delegate) {
        return std::make_unique<platform::SoftwareUpdater>(configuration, delegate, ui);
    });
    // Nothing listens on the discard port: the check fails at once, on this machine.
    configured.configure(platform::BundleInfo{"1.0", "7", "https://127.0.0.1:9/feed.json", std::string(44, 'k'), "", ""});
    ASSERT_NE(configured.controller(), nullptr);
    // Built by hand because open() passes the fixture's own update service, which has no updater.
    window = std::make_unique<SettingsWindow>(
        SettingsWindow::Stores{*preferences, *recents, configured, *viewSettings, analytics.get()}, nullptr, scheduler);
    window->present();
    ASSERT_TRUE(spinUntil([&] { return window->get_mapped(); }));
    showTab("updates");
    EXPECT_NE(test::findLabel(*window, configured.status().get()), nullptr);
    test::click(findButton(*window, "Check Now"));
    EXPECT_EQ(window->updatesPane().updateMessage(), std::nullopt);
    // Gives an alert the chance to appear before the test asserts that there is none.
    test::drainMainContext();
    EXPECT_EQ(shownUpdateAlert(), nullptr);
    // Closed here and not left to TearDown, because the service and interface are locals that are
    // gone by the time TearDown runs.
    window->destroy();
    window.reset();
}

TEST_F(SettingsWindowTest, ASetupRequestScrollsTheGeneralTabOnceItIsShown)
{
    // The request is stored before the window exists and while another tab is selected, so it has
    // to wait. Selecting the general tab consumes it: the flag returns to false and the pane is
    // scrolled down.
    viewSettings->setSelectedTab("appearance");
    viewSettings->setOpenEditorSetup(true);
    open();
    test::drainMainContext();
    EXPECT_TRUE(viewSettings->openEditorSetup()) << "waits while another tab is shown";

    viewSettings->setSelectedTab("general");
    ASSERT_TRUE(spinUntil([&] { return !viewSettings->openEditorSetup(); }));
    EXPECT_GT(window->generalPane().get_vadjustment()->get_value(), 0);

    // Back to the top first, otherwise the check that false does not scroll would prove nothing.
    window->generalPane().get_vadjustment()->set_value(0);
    viewSettings->setOpenEditorSetup(false);
    test::drainMainContext();
    EXPECT_EQ(window->generalPane().get_vadjustment()->get_value(), 0) << "false never scrolls";
    // With the general tab already shown, a new request is carried out without a tab change.
    viewSettings->setOpenEditorSetup(true);
    ASSERT_TRUE(spinUntil([&] { return !viewSettings->openEditorSetup(); }));
    EXPECT_GT(window->generalPane().get_vadjustment()->get_value(), 0);
}

TEST_F(SettingsWindowTest, TheWindowOpensAtTheInitialHeightAndIsFreedByTheFirstSizing)
{
    open();
    int width = 0;
    int height = 0;
    window->get_default_size(width, height);
    // The default size includes the title bar. Subtracting the initial content height of 520
    // leaves the bar's share, which is added to every height requested below.
    const int chrome = height - 520;
    EXPECT_EQ(width, 520);
    EXPECT_GT(chrome, 0);
    EXPECT_EQ(window->contentHeight().get(), 520);
    ASSERT_EQ(scheduler.pendingCount(), 1u);

    // The title bar's height may settle by a point after the first layout.
    window->set_default_size(520, 450 + chrome);
    window->get_default_size(width, height);
    EXPECT_NEAR(height, 520 + chrome, 1) << "pinned before the first sizing";

    // Stops one millisecond short of the delay to show that the height is still pinned, then takes
    // the last millisecond to release it.
    scheduler.advance(SettingsWindowFrameCoordinator::kFirstSizingDelay - std::chrono::milliseconds(1));
    EXPECT_FALSE(window->frame().didFinishInitial());
    scheduler.advance(std::chrono::milliseconds(1));
    EXPECT_TRUE(window->frame().didFinishInitial());
    // From now on requests are honoured within limits: a content height of 450 is kept, 900 is cut
    // to 600 and 300 is raised to 420.
    window->set_default_size(520, 450 + chrome);
    window->get_default_size(width, height);
    EXPECT_NEAR(height, 450 + chrome, 1);
    EXPECT_NEAR(window->contentHeight().get(), 450, 1);
    window->set_default_size(520, 900 + chrome);
    window->get_default_size(width, height);
    EXPECT_NEAR(height, 600 + chrome, 1) << "no taller than the screen allows";
    window->set_default_size(520, 300 + chrome);
    window->get_default_size(width, height);
    EXPECT_NEAR(height, 420 + chrome, 1) << "no shorter than 420";
}

class SetupCommandControlTest : public SettingsWindowTest {
protected:
    // The space and apostrophe in the folder name make the command depend on correct shell
    // quoting.
    test::ResourceFolderOverride resourceFolder{"Tolm it's"};
    const std::filesystem::path& resources = resourceFolder.folder();

    // What this process put on the clipboard, read back from its own content
    // (Xvfb has no clipboard manager to read it from).
    std::string clipboardText()
    {
        GdkContentProvider* content = gdk_clipboard_get_content(window->get_clipboard()->gobj());
        // The marker strings keep an empty clipboard apart from one without text, and make a
        // failed comparison readable.
        if (content == nullptr) {
            return "<nothing>";
        }
        GValue value = G_VALUE_INIT;
        g_value_init(&value, G_TYPE_STRING);
        std::string text = "<not text>";
        if (gdk_content_provider_get_value(content, &value, nullptr)) {
            text = g_value_get_string(&value);
        }
        // Unsetting the value releases its string, so the text has to be copied out before this.
        g_value_unset(&value);
        return text;
    }
};

TEST_F(SetupCommandControlTest, CopiesTheCommandAndRecordsIt)
{
    // The script must exist before the window opens for the button to be enabled. The temporary
    // stream closes at the end of the statement, so the file is complete by then.
    std::ofstream(resources / "tolmmarkdown-setup.sh") << "#!/bin/sh\n";
    open();
    auto* copy = findByName<Gtk::Button>(*window, "setup.copyCommand");
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->get_sensitive());
    test::click(copy);
    EXPECT_EQ(clipboardText(), bundledSetupCommand().value());
    // Inside single quotes an apostrophe is written as a closing quote, an escaped apostrophe and
    // a new opening quote, so "it's" appears as it'\''s in the command.
    EXPECT_THAT(clipboardText(), ::testing::HasSubstr("Tolm it'\\''s/tolmmarkdown-setup.sh'"));
    EXPECT_THAT(sink->describe({"feature", "action", "tool"}),
                ::testing::ElementsAre("featureUsed feature=integration_setup action=command_copied tool=unknown"));
}

TEST_F(SetupCommandControlTest, WithoutTheScriptNothingCanBeCopied)
{
    open();
    auto* copy = findByName<Gtk::Button>(*window, "setup.copyCommand");
    EXPECT_FALSE(copy->get_sensitive());
    // Calls the control directly, past the disabled button, to show that copying itself does
    // nothing without the script and records no use.
    static_cast<SetupCommandControl*>(copy->get_parent())->copyCommand();
    EXPECT_TRUE(sink->events.empty());
}

} // namespace
} // namespace tolm::screens
