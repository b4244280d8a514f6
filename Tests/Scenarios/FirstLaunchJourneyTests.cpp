#include "Scenarios/ScenarioHarness.hpp"

#include "App/Gtk/OnboardingSheet.hpp"
#include "Platform/GObjectPtr.hpp"
#include "Platform/ScopedSignalHandler.hpp"
#include "Support/WidgetLookup.hpp"
#include "Support/WindowManagerState.hpp"

#include <gdkmm/surface.h>
#include <gtkmm/label.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace tolm::scenario {
namespace {

// The pixel size of the font `label` is drawn with.
double drawnPixelSize(Gtk::Label& label)
{
    PangoLayoutIter* runs = pango_layout_get_iter(label.get_layout()->gobj());
    PangoLayoutRun* run = pango_layout_iter_get_run_readonly(runs);
    double pixels = 0;
    if (run != nullptr) {
        PangoFontDescription* font = pango_font_describe_with_absolute_size(run->item->analysis.font);
        pixels = static_cast<double>(pango_font_description_get_size(font)) / PANGO_SCALE;
        pango_font_description_free(font);
    }
    pango_layout_iter_free(runs);
    return pixels;
}

// The label that shows `text`, however it was set (as text or as markup).
Gtk::Label* labelShowing(Gtk::Widget& root, const std::string& text)
{
    for (auto* widget : test::descendants(root)) {
        auto* label = dynamic_cast<Gtk::Label*>(widget);
        if (label != nullptr && label->get_text().raw() == text) {
            return label;
        }
    }
    return nullptr;
}

class FirstLaunchJourney : public Scenario {
protected:
    // A first launch: the onboarding sheet is not skipped. Each new window's
    // mapping is watched from its creation on.
    void SetUp() override
    {
        windowsAdded_ = platform::ScopedSignalHandler::connect(
            gtk_window_get_toplevels(), "items-changed",
            G_CALLBACK(+[](GListModel* list, guint position, guint, guint added, FirstLaunchJourney* self) {
                for (guint i = position; i < position + added; ++i) {
                    const platform::GObjectPtr<GObject> made(static_cast<GObject*>(g_list_model_get_item(list, i)));
                    self->windowsMapped_.push_back(
                        platform::ScopedSignalHandler::connect(made.get(), "map", G_CALLBACK(sheetMapped), self));
                }
            }),
            this);
        // A screen of 96 dots per inch, as most desktops report, where a point
        // is not a pixel.
        g_object_set(gtk_settings_get_default(), "gtk-xft-dpi", 96 * 1024, nullptr);
        // Run under a window manager, the journey starts once it manages the screen.
        if (std::getenv("TOLM_TEST_WINDOW_MANAGER") != nullptr) {
            ASSERT_TRUE(waitFor([] { return test::windowManagerRunning(gdk_display_get_default()); }))
                << "no window manager came up";
        }
        launch({"-TolmMarkdownUITest"});
    }

    void TearDown() override
    {
        windowsAdded_.disconnect();
        windowsMapped_.clear();
        Scenario::TearDown();
    }

    // Whether the sheet's window was on the screen when the sheet was put up.
    static void sheetMapped(GtkWidget* widget, FirstLaunchJourney* self)
    {
        GtkWindow* parent = gtk_window_get_transient_for(GTK_WINDOW(widget));
        if (std::string(gtk_widget_get_name(widget)) != "onboarding-sheet" || parent == nullptr) {
            return;
        }
        GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(parent));
        self->parentOnScreenFirst_ = surface != nullptr && gdk_surface_get_mapped(surface);
    }

    std::optional<bool> parentOnScreenFirst_;

private:
    platform::ScopedSignalHandler windowsAdded_;
    std::vector<platform::ScopedSignalHandler> windowsMapped_;
};

TEST_F(FirstLaunchJourney, TheWelcomeSheetComesUpAboveItsWindowFocusedWithItsTitleAt26Pixels)
{
    Gtk::Window* sheet = nullptr;
    ASSERT_TRUE(waitFor([&] {
        sheet = window().onboarding().window();
        return sheet != nullptr && sheet->get_surface() && sheet->get_surface()->get_mapped();
    }));
    EXPECT_EQ(sheet->get_transient_for(), &window());
    EXPECT_TRUE(sheet->get_modal());
    // Mapped over a window the window manager has not put up yet, it would end up under it.
    ASSERT_TRUE(parentOnScreenFirst_.has_value());
    EXPECT_TRUE(*parentOnScreenFirst_);
    EXPECT_TRUE(waitFor([&] { return sheet->is_active(); })) << "the sheet never took the focus";
    EXPECT_FALSE(window().is_active());
    // Without a window manager every window is on top and focused as it maps:
    // only one can put the sheet under its window.
    if (GdkDisplay* display = gdk_display_get_default(); test::windowManagerRunning(display)) {
        const ::Window sheetID = gdk_x11_surface_get_xid(sheet->get_surface()->gobj());
        const ::Window windowID = gdk_x11_surface_get_xid(window().get_surface()->gobj());
        const auto place = [&](const std::vector<::Window>& stacking, ::Window id) {
            return std::find(stacking.begin(), stacking.end(), id) - stacking.begin();
        };
        std::vector<::Window> stacking;
        const bool settled = waitFor([&] {
            stacking = test::windowManagerList(display, "_NET_CLIENT_LIST_STACKING");
            return test::windowManagerList(display, "_NET_ACTIVE_WINDOW") == std::vector<::Window>{sheetID} &&
                   place(stacking, sheetID) > place(stacking, windowID);
        }, 10s);
        EXPECT_TRUE(settled) << "the window manager did not put the sheet above its window, focused";
        EXPECT_GT(place(stacking, sheetID), place(stacking, windowID));
    }

    auto* title = labelShowing(*sheet, "Welcome to Tolm Markdown");
    ASSERT_NE(title, nullptr);
    EXPECT_NEAR(drawnPixelSize(*title), 26, 0.5);
    auto* subtitle = labelShowing(*sheet, "One file, or a folder of documents.");
    ASSERT_NE(subtitle, nullptr);
    EXPECT_NEAR(drawnPixelSize(*subtitle), 17, 0.5);
}

} // namespace
} // namespace tolm::scenario
