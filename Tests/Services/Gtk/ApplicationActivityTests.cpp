/*
 * Moves focus between real GTK windows and checks when the activity tracker reports the
 * application coming to the front. The tracker is built on a registered application, two windows
 * are added to that application and a third is left out. Each present() is followed by spinning
 * the main loop, because focus changes arrive as events. The count must go from 1, stay at 1 while
 * focus moves inside the application, and reach 2 after a trip to the outside window.
 */
#include "Services/Gtk/ApplicationActivity.hpp"

#include "Support/TemporaryConfigHome.hpp"
#include "Support/FakeDesktopAppearance.hpp"
#include "Support/GtkEnvironment.hpp"
#include "Support/WidgetLookup.hpp"

#include <gtest/gtest.h>
#include <gtkmm/application.h>
#include <gtkmm/window.h>


namespace tolm::services {
namespace {

using test::spinUntil;

TEST(ApplicationActivity, CountsOnlyTheApplicationComingToTheFront)
{
    // NON_UNIQUE keeps registration from claiming the name, so another process using the same id
    // cannot turn this one into a remote.
    auto application = Gtk::Application::create("app.tolmmarkdown.activitytest", Gio::Application::Flags::NON_UNIQUE);
    ASSERT_TRUE(application->register_application());
    ApplicationActivity activity(*application);
    int becameActive = 0;
    activity.signalDidBecomeActive().connect([&] { ++becameActive; });
    EXPECT_FALSE(activity.isActive());

    Gtk::Window first;
    Gtk::Window second;
    Gtk::Window elsewhere;  // a window of no application: the user went somewhere else
    application->add_window(first);
    application->add_window(second);

    first.present();
    ASSERT_TRUE(spinUntil([&] { return activity.isActive(); }));
    EXPECT_EQ(becameActive, 1);

    // Focus moving between the application's own windows does not count.
    second.present();
    ASSERT_TRUE(spinUntil([&] { return second.is_active(); }));
    // Drains whatever the focus change left queued, so that a late extra signal would still be
    // counted before the check.
    test::drainMainContext();
    EXPECT_EQ(becameActive, 1);

    elsewhere.present();
    ASSERT_TRUE(spinUntil([&] { return !activity.isActive(); }));
    first.present();
    ASSERT_TRUE(spinUntil([&] { return activity.isActive(); }));
    EXPECT_EQ(becameActive, 2);

    application->remove_window(first);
    application->remove_window(second);
    first.destroy();
    second.destroy();
    elsewhere.destroy();
    test::drainMainContext();
}

} // namespace
} // namespace tolm::services
