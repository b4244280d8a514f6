#include "Scenarios/ScenarioHarness.hpp"

#include "Session/FindAndReplace.hpp"
#include "Session/WorkspaceSession.hpp"
#include "Support/WidgetLookup.hpp"

#include <gtkmm/editable.h>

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
