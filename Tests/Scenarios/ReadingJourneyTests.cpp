#include "Scenarios/ScenarioHarness.hpp"

#include "Session/FindAndReplace.hpp"
#include "Session/WorkspaceSession.hpp"
#include "Support/ControllerEvents.hpp"
#include "Support/WidgetLookup.hpp"

#include <gdk/gdkkeysyms.h>
#include <gtkmm/editable.h>
#include <webkit/webkit.h>

#include <algorithm>

namespace tolm::scenario {
namespace {

class ReadingJourney : public Scenario {
protected:
    // `file` is the window's document and its page is on screen (each
    // document's heading is its name).
    bool shows(const std::filesystem::path& file)
    {
        const auto& document = session().document.get();
        return document && document->url == file && pageReady() &&
               pageText("document.querySelector('h1').textContent") == file.stem().string();
    }
};

// A folder of three documents; the guide links to the notes.
std::filesystem::path writeProject(const test::TemporaryFolder& files)
{
    files.write("Project/Guide.md", "# Guide\n\nRead the [notes](Notes.md) first. The guide ends here.\n");
    files.write("Project/Notes.md", "# Notes\n\nApple, apple and one more apple.\n");
    files.write("Project/Zeta.md", "# Zeta\n\nLast.\n");
    return files.path() / "Project";
}

TEST_F(ReadingJourney, OpenAFolderFilterOpenFollowALinkComeBackAndFind)
{
    const auto project = writeProject(files);
    openFolder(project);
    ASSERT_TRUE(waitFor([&] { return sidebarRow("Zeta.md") != nullptr && sidebarRow("Guide.md") != nullptr; }));

    // Go to File puts the keys in the sidebar's filter.
    ASSERT_TRUE(press("<Control><Shift>p"));
    auto* filter = test::findByName<Gtk::Editable>(window(), "sidebar-filter");
    ASSERT_NE(filter, nullptr);
    filter->set_text("note");
    ASSERT_TRUE(waitFor([&] { return sidebarRow("Notes.md") != nullptr && sidebarRow("Zeta.md") == nullptr; }));
    ASSERT_TRUE(clickSidebarRow("Notes.md"));
    ASSERT_TRUE(waitFor([&] { return shows(project / "Notes.md"); }, 60s));

    filter->set_text("");
    ASSERT_TRUE(waitFor([&] { return sidebarRow("Guide.md") != nullptr; }));
    ASSERT_TRUE(clickSidebarRow("Guide.md"));
    ASSERT_TRUE(waitFor([&] { return shows(project / "Guide.md"); }, 60s));

    // A click on the link in the page, then Back.
    pageText("document.querySelector('a').click(); ''");
    ASSERT_TRUE(waitFor([&] { return shows(project / "Notes.md"); }, 60s));
    ASSERT_TRUE(press("<Control>bracketleft"));
    ASSERT_TRUE(waitFor([&] { return shows(project / "Guide.md"); }, 60s));
    // Alt+Right and Alt+Left over the page, as across the desktop; a text
    // field keeps them.
    auto* page = test::findByName<Gtk::Widget>(window(), "reader-screen");
    ASSERT_NE(page, nullptr);
    const auto widgets = test::descendants(*page);
    const auto webView = std::ranges::find_if(
        widgets, [](Gtk::Widget* widget) { return WEBKIT_IS_WEB_VIEW(widget->gobj()) && widget->get_mapped(); });
    ASSERT_NE(webView, widgets.end());
    ASSERT_TRUE((*webView)->grab_focus());
    ASSERT_TRUE(test::pressShortcut(*page, GDK_KEY_Right, GDK_ALT_MASK));
    ASSERT_TRUE(waitFor([&] { return shows(project / "Notes.md"); }, 60s));
    ASSERT_TRUE(test::pressShortcut(*page, GDK_KEY_Left, GDK_ALT_MASK));
    ASSERT_TRUE(waitFor([&] { return shows(project / "Guide.md"); }, 60s));
    auto* filterWidget = dynamic_cast<Gtk::Widget*>(filter);
    ASSERT_NE(filterWidget, nullptr);
    filterWidget->set_can_focus(true);
    ASSERT_TRUE(filterWidget->grab_focus());
    EXPECT_FALSE(test::pressShortcut(*page, GDK_KEY_Right, GDK_ALT_MASK));

    // Find counts the matches on the page.
    ASSERT_TRUE(press("<Control>f"));
    auto* field = test::findByName<Gtk::Editable>(window(), "document-find");
    ASSERT_TRUE(waitFor(
        [&] { return field != nullptr || (field = test::findByName<Gtk::Editable>(window(), "document-find")); }));
    field->set_text("guide");
    EXPECT_TRUE(waitFor([&] { return session().findAndReplace().renderedFindCount.get() == 2; }));
    ASSERT_TRUE(press("<Control>g"));
    EXPECT_TRUE(waitFor([&] { return session().findAndReplace().findIndex.get() == 1; }));
}

} // namespace
} // namespace tolm::scenario
