#include "App/Gtk/AppFixture.hpp"

#include "App/AboutVersionLine.hpp"
#include "App/Gtk/AboutView.hpp"
#include "App/Gtk/AboutWindow.hpp"

namespace tolm::app {
namespace {

using AboutWindowTest = AppFixture;

TEST_F(AboutWindowTest, TheAboutItemOpensOneCompactWindowWithTheBuildsVersion)
{
    app->application().activate_action("about");
    ASSERT_TRUE(test::spinUntil([&] { return app->aboutWindow() != nullptr && app->aboutWindow()->get_mapped(); }));
    auto* about = app->aboutWindow();
    EXPECT_EQ(about->get_name(), "about-compact");
    EXPECT_EQ(about->get_title(), "About Tolm Markdown");
    EXPECT_FALSE(about->get_resizable());
    auto* version = test::findByName<Gtk::Label>(*about, "about.version");
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->get_text().raw(), aboutVersionLine(platform::BundleInfo::main()));
    EXPECT_NE(test::findLabel(*about, "Your Markdown, beautifully connected."), nullptr);
    // The privacy sentence wraps within the window's fixed width.
    EXPECT_TRUE(test::spinUntil([&] { return about->get_width() > 0; }));
    EXPECT_EQ(about->get_width(), AboutView::kWidth);

    app->application().activate_action("about");
    EXPECT_EQ(app->aboutWindow(), about);
}

} // namespace
} // namespace tolm::app
