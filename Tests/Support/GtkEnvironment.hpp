#pragma once

#include <adwaita.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <gtkmm/init.h>

namespace tolm::test {

// GTK, gtkmm and libadwaita set up once for a GUI test program (under Xvfb in CI).
class GtkEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        ASSERT_TRUE(gtk_init_check()) << "no display";
        Gtk::init_gtkmm_internals();
        adw_init();
    }
};

inline ::testing::Environment* const kGtkEnvironment = ::testing::AddGlobalTestEnvironment(new GtkEnvironment);

} // namespace tolm::test
