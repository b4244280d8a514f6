/*
 * Checks that the application's about window and the about view used in the settings carry the
 * same product texts and version line. The window is reached through the application's "about"
 * action, as a menu would do it, and then read through the libadwaita widget beneath the C++
 * wrapper. Since opening and closing take main-loop turns, the tests spin until the window is
 * mapped or hidden before they look at it.
 */
#include "App/Gtk/AppFixture.hpp"

#include "App/AboutVersionLine.hpp"
#include "App/Gtk/AboutView.hpp"
#include "App/Gtk/AboutWindow.hpp"
#include "Support/ControllerEvents.hpp"

#include <initializer_list>
#include <utility>

namespace tolm::app {
namespace {

using AboutWindowTest = AppFixture;

TEST_F(AboutWindowTest, TheAboutItemOpensOneAboutWindowWithTheBuildsVersionOverItsMainWindow)
{
    auto& main = openWindow();
    app->application().activate_action("about");
    // The pointer is tested first because the window may not exist yet on the first turns.
    ASSERT_TRUE(test::spinUntil([&] { return app->aboutWindow() != nullptr && app->aboutWindow()->window().get_mapped(); }));
    auto& about = app->aboutWindow()->window();
    // Checked before the cast below, since the adw_about_window getters need an instance of that
    // type.
    ASSERT_TRUE(ADW_IS_ABOUT_WINDOW(about.gobj()));
    auto* adw = ADW_ABOUT_WINDOW(about.gobj());
    EXPECT_EQ(about.get_name(), "about-compact");
    EXPECT_EQ(about.get_title(), "About Tolm Markdown");
    EXPECT_STREQ(adw_about_window_get_application_name(adw), "Tolm Markdown");
    EXPECT_STREQ(adw_about_window_get_application_icon(adw), "app.tolmmarkdown");
    EXPECT_EQ(adw_about_window_get_version(adw), aboutVersionLine(platform::BundleInfo::main()));
    const std::string comments = adw_about_window_get_comments(adw);
    EXPECT_NE(comments.find("Your Markdown, beautifully connected."), std::string::npos);
    EXPECT_NE(comments.find("Tolm Markdown reads Markdown on your computer. It has no account and does not send your "
                            "documents, file names, or searches."),
              std::string::npos);
    // A window of its own over the window it was asked from, not a sheet.
    EXPECT_EQ(about.get_transient_for(), &main);
    EXPECT_FALSE(about.get_modal());

    app->application().activate_action("about");
    // The same address means that asking again reuses the open window instead of making a second
    // one.
    EXPECT_EQ(&app->aboutWindow()->window(), &about);
}

TEST_F(AboutWindowTest, EscapeAndCtrlWCloseItAndItComesBackAsItWas)
{
    openWindow();
    // The order matters little, but there must be two rounds: the second finds the window closed
    // by Escape and shows that the action brings it back.
    for (const auto& [key, modifiers] :
         {std::pair{GDK_KEY_Escape, GdkModifierType(0)}, std::pair{GDK_KEY_w, GDK_CONTROL_MASK}}) {
        SCOPED_TRACE(key);
        app->application().activate_action("about");
        ASSERT_TRUE(test::spinUntil([&] { return app->aboutWindow()->window().get_mapped(); }));
        // Fetched anew in each round, so the test holds whether the window is kept or rebuilt
        // after closing.
        auto& about = app->aboutWindow()->window();
        EXPECT_TRUE(test::pressShortcut(about, key, modifiers));
        EXPECT_TRUE(test::spinUntil([&] { return !about.get_visible(); }));
    }
}

TEST_F(AboutWindowTest, TheSettingsAboutTabShowsTheSameTexts)
{
    // The view is built without a window around it; its labels can be looked up as soon as it is
    // constructed.
    AboutView view;
    auto* version = test::findByName<Gtk::Label>(view, "about.version");
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->get_text().raw(), aboutVersionLine(platform::BundleInfo::main()));
    EXPECT_NE(test::findLabel(view, AboutView::kTagline), nullptr);
    EXPECT_NE(test::findLabel(view, AboutView::kPrivacy), nullptr);
    // 420 wide with its padding; the privacy sentence wraps inside.
    int width = 0;
    int height = 0;
    view.get_size_request(width, height);
    // The size request leaves out the padding, which is added on both sides to get the full width.
    EXPECT_EQ(width + 2 * AboutView::kPadding, AboutView::kWidth);
}

} // namespace
} // namespace tolm::app
