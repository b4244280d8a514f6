/*
 * Puts the reminder banner in a real window and checks its buttons and how its title is laid out.
 * The fixture's show() builds the banner with two counting callbacks, presents the window and
 * waits for a width, since label layouts mean nothing before allocation. The tests then look
 * widgets up by name below the window and inspect them through the GTK C API.
 */
#include "Services/Gtk/AppearanceStyles.hpp"
#include "Services/Gtk/UpdateReminderBanner.hpp"

#include "Support/TemporaryConfigHome.hpp"
#include "Support/FakeDesktopAppearance.hpp"
#include "Support/GtkEnvironment.hpp"
#include "Support/WidgetLookup.hpp"

#include <gtest/gtest.h>
#include <gtkmm/window.h>

#include <string>

namespace tolm::services {
namespace {

using test::spinUntil;

// The first descendant of `root` with this widget name.
GtkWidget* findNamed(GtkWidget* root, const char* name)
{
    // Returns a borrowed pointer, or null when no widget has the name, so callers check it before
    // use.
    Gtk::Widget* found = test::findByName(*Glib::wrap(root), name);
    return found != nullptr ? found->gobj() : nullptr;
}

class UpdateReminderBannerTests : public ::testing::Test {
protected:
    void show(const std::string& title)
    {
        // The banner is managed, so the window's widget tree owns it once it is set as the child;
        // the member pointer must not be used after the window is destroyed.
        banner = Gtk::make_managed<UpdateReminderBanner>(title, [this] { ++viewed; }, [this] { ++dismissed; });
        // Start alignment gives the banner its own width instead of stretching it across the 900
        // pixel window.
        banner->set_halign(Gtk::Align::START);
        window.set_default_size(900, 200);
        window.set_child(*banner);
        window.present();
        ASSERT_TRUE(spinUntil([&] { return banner->get_width() > 0; }));
    }

    void TearDown() override
    {
        window.destroy();
        test::drainMainContext();
    }

    // Declared before the window, so it is constructed first and destroyed last.
    AppearanceStyles styles;
    Gtk::Window window;
    UpdateReminderBanner* banner = nullptr;
    int viewed = 0;
    int dismissed = 0;
};

TEST_F(UpdateReminderBannerTests, ItsButtonsRunTheGivenActions)
{
    show("Tolm Markdown 2.4 is ready");
    GtkWidget* root = GTK_WIDGET(window.gobj());
    ASSERT_NE(findNamed(root, "updates.reminder"), nullptr);
    GtkWidget* view = findNamed(root, "updates.reminder.view");
    GtkWidget* dismiss = findNamed(root, "updates.reminder.dismiss");
    ASSERT_NE(view, nullptr);
    ASSERT_NE(dismiss, nullptr);
    EXPECT_TRUE(gtk_widget_is_ancestor(view, GTK_WIDGET(banner->gobj())));
    EXPECT_EQ(std::string(gtk_button_get_label(GTK_BUTTON(view))), "View Update");
    EXPECT_EQ(std::string(gtk_widget_get_tooltip_text(dismiss)), "Dismiss this reminder until Tolm Markdown quits");

    // An activated button reports its click once its press has been shown.
    gtk_widget_activate(view);
    EXPECT_TRUE(spinUntil([&] { return viewed == 1; }));
    // Each click must raise its own counter only: 1 and 0 here, then 1 and 1 after the dismissal.
    EXPECT_EQ(dismissed, 0);
    gtk_widget_activate(dismiss);
    EXPECT_TRUE(spinUntil([&] { return dismissed == 1; }));
    EXPECT_EQ(viewed, 1);
}

TEST_F(UpdateReminderBannerTests, ALongTitleStaysOnOneLineAndLosesItsMiddle)
{
    const std::string title = "Tolm Markdown 2.4.0-beta.7 with a very long name that cannot fit is ready";
    show(title);
    GtkWidget* label = findNamed(GTK_WIDGET(window.gobj()), "updates.reminder.title");
    ASSERT_NE(label, nullptr);
    // Ellipsizing changes only the layout, so the label still returns the full title.
    EXPECT_EQ(std::string(gtk_label_get_text(GTK_LABEL(label))), title);
    // The limit is measured on the label's parent, the box that holds the text, not on the label
    // itself.
    EXPECT_LE(gtk_widget_get_width(gtk_widget_get_parent(label)), UpdateReminderBanner::kMaximumTextWidth);
    EXPECT_TRUE(pango_layout_is_ellipsized(gtk_label_get_layout(GTK_LABEL(label))));
    EXPECT_EQ(pango_layout_get_line_count(gtk_label_get_layout(GTK_LABEL(label))), 1);
    EXPECT_EQ(gtk_label_get_ellipsize(GTK_LABEL(label)), PANGO_ELLIPSIZE_MIDDLE);
}

TEST_F(UpdateReminderBannerTests, AShortTitleIsShownWhole)
{
    show("Tolm Markdown 2.4 is ready");
    GtkWidget* label = findNamed(GTK_WIDGET(window.gobj()), "updates.reminder.title");
    ASSERT_NE(label, nullptr);
    EXPECT_FALSE(pango_layout_is_ellipsized(gtk_label_get_layout(GTK_LABEL(label))));
}

} // namespace
} // namespace tolm::services
