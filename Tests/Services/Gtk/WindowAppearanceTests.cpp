/*
 * Checks that the chosen appearance and the desktop's own setting together decide whether the
 * process is dark, and that the style sheets match. A fake desktop feeds the monitor, the
 * preference store supplies the choice, and the result is read from libadwaita's default style
 * manager. That manager is shared by the whole process, so each test establishes its own state
 * before it relies on it. The later tests load the generated CSS and read colours and sizes back
 * from real buttons.
 */
#include "Platform/GObjectPtr.hpp"
#include "Platform/ScopedSignalHandler.hpp"
#include "Services/Gtk/AppearanceStyles.hpp"
#include "Services/Gtk/EntryActionButtonStyle.hpp"
#include "Services/Gtk/WindowAppearance.hpp"

#include "Support/DefaultsFixture.hpp"
#include "Support/FakeDesktopAppearance.hpp"
#include "Support/GtkEnvironment.hpp"

#include <adwaita.h>
#include <gtest/gtest.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/window.h>

#include <memory>
#include <string>

namespace tolm::services {
namespace {

bool styleManagerIsDark() { return adw_style_manager_get_dark(adw_style_manager_get_default()); }

class WindowAppearanceTest : public test::DefaultsFixture {
protected:
    void SetUp() override
    {
        DefaultsFixture::SetUp();
        preferences = std::make_unique<PreferenceStore>(*defaults);
        // The monitor takes ownership of the fake here; the raw pointer stays usable for as long
        // as the monitor lives.
        monitor = std::make_unique<AppearanceMonitor>(std::unique_ptr<platform::DesktopAppearance>(desktop));
    }

    void TearDown() override
    {
        window.destroy();
        test::drainMainContext();
    }

    void showWindow()
    {
        // The content is placed in the window only now, so tests can build a WindowAppearance on
        // it before it is shown.
        window.set_child(content);
        window.present();
        test::drainMainContext();
    }

    test::FakeDesktopAppearance* desktop = new test::FakeDesktopAppearance;
    std::unique_ptr<PreferenceStore> preferences;
    std::unique_ptr<AppearanceMonitor> monitor;
    Gtk::Window window;
    Gtk::Box content;
};

TEST_F(WindowAppearanceTest, SystemPreferenceFollowsTheDesktopThroughTheMonitor)
{
    WindowAppearance appearance(*preferences, *monitor, content);
    showWindow();
    EXPECT_FALSE(styleManagerIsDark());

    desktop->switchTo(true);
    test::drainMainContext();
    // The epoch counts changes reported by the desktop: one switch gives 1.
    EXPECT_EQ(monitor->epoch().get(), 1);
    EXPECT_TRUE(styleManagerIsDark());
    EXPECT_TRUE(isDark(AppearancePreference::system, *monitor));

    desktop->switchTo(false);
    test::drainMainContext();
    EXPECT_FALSE(styleManagerIsDark());
}

TEST_F(WindowAppearanceTest, AChosenAppearanceIgnoresTheDesktopAndAppliesAtOnce)
{
    defaults->set("appearance", "dark");
    // The store is rebuilt after the default is written, and before the WindowAppearance takes a
    // reference to it.
    preferences = std::make_unique<PreferenceStore>(*defaults);
    WindowAppearance appearance(*preferences, *monitor, content);
    showWindow();
    EXPECT_TRUE(styleManagerIsDark());

    desktop->switchTo(false);
    test::drainMainContext();
    // The desktop was light already, yet the report still raises the epoch to 1; the dark choice
    // is unaffected by it.
    EXPECT_EQ(monitor->epoch().get(), 1);
    EXPECT_TRUE(styleManagerIsDark());
    EXPECT_TRUE(isDark(preferences->appearance().get(), *monitor));

    preferences->setAppearance(AppearancePreference::light);
    // No main loop run comes before this check, so setting the preference must take effect
    // synchronously.
    EXPECT_FALSE(styleManagerIsDark());
    desktop->switchTo(true);
    preferences->setAppearance(AppearancePreference::system);
    EXPECT_TRUE(styleManagerIsDark());
}

TEST_F(WindowAppearanceTest, ContentShownLaterAppliesTheCurrentPreference)
{
    // The field is set directly instead of through switchTo(). With the manager then forced to
    // light, a dark result can come only from showing the content: building the WindowAppearance
    // must leave it light.
    desktop->dark = true;
    WindowAppearance::applyAppearanceToAllWindows(AppearancePreference::light, *monitor);
    WindowAppearance appearance(*preferences, *monitor, content);
    EXPECT_FALSE(styleManagerIsDark());
    showWindow();
    EXPECT_TRUE(styleManagerIsDark());
}

class AppearanceStylesTest : public WindowAppearanceTest {};

std::string labelColour(Gtk::Button& button)
{
    // The colour is read from the button's child, the label, because CSS may colour it differently
    // from the button.
    GdkRGBA colour{};
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gtk_style_context_get_color(gtk_widget_get_style_context(GTK_WIDGET(button.get_child()->gobj())), &colour);
    G_GNUC_END_IGNORE_DEPRECATIONS
    std::unique_ptr<char, decltype(&g_free)> text(gdk_rgba_to_string(&colour), &g_free);
    return text.get();
}

TEST_F(AppearanceStylesTest, StyleSheetsParseWithoutErrors)
{
    for (bool dark : {false, true}) {
        const platform::GObjectPtr<GtkCssProvider> provider(gtk_css_provider_new());
        int errors = 0;
        // The handler is connected before loading, since parsing errors are emitted during the
        // load. The plus sign turns the lambda into a plain function pointer, as a C callback
        // requires, and the counter travels as user data.
        const auto counting = platform::ScopedSignalHandler::connect(
            provider.get(), "parsing-error",
            G_CALLBACK(+[](GtkCssProvider*, GtkCssSection*, GError*, int* count) { ++*count; }), &errors);
        const std::string css = AppearanceStyles::styleSheet(dark);
        gtk_css_provider_load_from_data(provider.get(), css.c_str(), static_cast<gssize>(css.size()));
        EXPECT_EQ(errors, 0) << dark;
    }
}

TEST_F(AppearanceStylesTest, PrimaryLabelsSwapBetweenWhiteAndBlackWithTheAppearance)
{
    AppearanceStyles styles;
    WindowAppearance appearance(*preferences, *monitor, content);
    Gtk::Button primary("Open Folder…");
    Gtk::Button unavailable("Open File…");
    // The two buttons differ only in the availability flag, so any difference in colour comes from
    // it.
    EntryActionButtonStyle{EntryActionRole::primary, true, 40}.apply(primary);
    EntryActionButtonStyle{EntryActionRole::primary, false, 40}.apply(unavailable);
    content.append(primary);
    content.append(unavailable);
    showWindow();

    EXPECT_EQ(labelColour(primary), "rgb(255,255,255)");
    preferences->setAppearance(AppearancePreference::dark);
    test::drainMainContext();
    EXPECT_EQ(labelColour(primary), "rgb(0,0,0)");
    // Unavailable: the primary text colour of the dark appearance.
    EXPECT_EQ(labelColour(unavailable), "rgb(233,231,228)");
    EXPECT_TRUE(unavailable.get_sensitive());  // the look changes, the action stays
    graphene_rect_t bounds;
    ASSERT_TRUE(gtk_widget_compute_bounds(GTK_WIDGET(primary.gobj()), GTK_WIDGET(primary.gobj()), &bounds));
    // Bounds relative to the button itself give its laid out size, which must equal the 40 passed
    // to the style.
    EXPECT_EQ(bounds.size.height, 40);
}

} // namespace
} // namespace tolm::services
