/*
 * Checks the contents panel alone in a small window, with no page beside it. Opening a document
 * fills the list, and the active heading in the session's reading position decides which row is
 * marked and whether the list scrolls. Clicks travel the other way, from a row into the reading
 * position. The window, the panel and the session depend on one another, so they are built and
 * taken down in a fixed order.
 */
#include "Reader/Gtk/OutlinePanel.hpp"
#include "Session/ReadingPosition.hpp"

#include "Session/SessionFixture.hpp"
#include "Support/GtkEnvironment.hpp"
#include "Support/WidgetLookup.hpp"

#include <gtest/gtest.h>
#include <gtkmm/adjustment.h>
#include <gtkmm/window.h>

#include <cmath>
#include <memory>

namespace tolm::reader {
namespace {

class OutlinePanelTest : public session::SessionFixture {
protected:
    void SetUp() override
    {
        SessionFixture::SetUp();
        // Scrolls land at once, as with reduced motion.
        g_object_set(gtk_settings_get_default(), "gtk-enable-animations", FALSE, nullptr);
        window = std::make_unique<Gtk::Window>();
        // The window is kept low so that a long outline overflows it; the scrolling test depends
        // on that.
        window->set_default_size(280, 300);
        panel = std::make_unique<OutlinePanel>(session().document, session().readingPosition(),
                                               session().internalLinks(), scheduler);
        window->set_child(*panel);
        window->present();
    }

    void TearDown() override
    {
        // The panel leaves the window before it is deleted, and both go before the session whose
        // document and reading position the panel was given.
        window->unset_child();
        panel.reset();
        window->destroy();
        window.reset();
        // The setting belongs to the whole process, so it is put back for the tests that run after
        // these.
        g_object_set(gtk_settings_get_default(), "gtk-enable-animations", TRUE, nullptr);
        SessionFixture::TearDown();
    }

    void open(const std::string& text)
    {
        openAndFinish(write("notes.md", text));
        // Runs the work posted to the scheduler the panel was built with, so tests can check the
        // rows as soon as this returns.
        scheduler.runPosted();
    }

    Gtk::Widget* row(const std::string& text)
    {
        // The label sits in the row's button, and the button in the row, hence two parents up.
        // Null means the heading is not listed.
        auto* label = test::findLabel(*panel, text);
        return label == nullptr ? nullptr : label->get_parent()->get_parent();
    }

    // Needs a listed heading, because the row is dereferenced without a check.
    bool marked(const std::string& text) { return test::findByName(*row(text), "outline-marker")->get_visible(); }

    std::unique_ptr<Gtk::Window> window;
    std::unique_ptr<OutlinePanel> panel;
};

TEST_F(OutlinePanelTest, WithoutListedHeadingsOnlyTheNoteShows)
{
    EXPECT_TRUE(test::findLabel(*panel, "Contents")->get_visible());
    EXPECT_TRUE(test::findByName(*panel, "outline-empty")->get_visible());
    EXPECT_FALSE(panel->list().get_visible());

    open("# Only the title\n\nText.\n");
    EXPECT_TRUE(test::findByName(*panel, "outline-empty")->get_visible()) << "the title is not listed";
    // The title can be the active heading without having a row; making it active must not bring up
    // an empty list.
    session().readingPosition().activeHeadingID.set("only-the-title");
    EXPECT_FALSE(panel->list().get_visible());

    open("# Title\n\n## Part\n");
    EXPECT_FALSE(test::findByName(*panel, "outline-empty")->get_visible());
    EXPECT_TRUE(panel->list().get_visible());
}

TEST_F(OutlinePanelTest, RowsAreIndentedByLevelAndAClickSelectsTheHeading)
{
    open("# Title\n\n## Two\n\n### Three\n\n#### Four\n\n##### Five\n\n###### Six\n");
    // Level two starts at 28 and each deeper level adds 12, so level six is at 28 + 4 × 12 = 76.
    const std::pair<const char*, int> indents[] = {{"Two", 28}, {"Three", 40}, {"Four", 52}, {"Five", 64},
                                                   {"Six", 76}};
    for (const auto& [text, indent] : indents) {
        ASSERT_NE(test::findLabel(*panel, text), nullptr) << text;
        EXPECT_EQ(test::findLabel(*panel, text)->get_margin_start(), indent) << text;
    }
    EXPECT_EQ(test::findLabel(*panel, "Title"), nullptr);
    EXPECT_TRUE(test::findLabel(*panel, "Three")->has_css_class("outline-secondary"));
    EXPECT_TRUE(test::findLabel(*panel, "Two")->has_css_class("outline-primary"));

    // The token is read before the click so that the test can tell one scroll request from none or
    // several.
    const auto token = session().readingPosition().scrollToken.get();
    test::click(dynamic_cast<Gtk::Button*>(test::findLabel(*panel, "Three")->get_parent()));
    EXPECT_EQ(session().readingPosition().activeHeadingID.get(), "three");
    EXPECT_EQ(session().readingPosition().scrollToken.get(), token + 1);
    EXPECT_TRUE(marked("Three"));
    EXPECT_FALSE(marked("Two"));
    EXPECT_TRUE(test::findLabel(*panel, "Three")->has_css_class("outline-active"));
}

TEST_F(OutlinePanelTest, RowsAreDrawnRegularMediumOrSemiboldWhateverTheButtonStyle)
{
    open("# Title\n\n## Two\n\n### Three\n");
    auto& two = *test::findLabel(*panel, "Two");
    auto& three = *test::findLabel(*panel, "Three");
    // The weight is read from what is drawn, not from the CSS classes, so it has to be waited for
    // until the style has taken effect.
    EXPECT_TRUE(test::spinUntil([&] {
        return test::drawnWeight(two) == PANGO_WEIGHT_MEDIUM && test::drawnWeight(three) == PANGO_WEIGHT_NORMAL;
    })) << test::drawnWeight(two) << " " << test::drawnWeight(three);
    session().readingPosition().activeHeadingID.set("three");
    EXPECT_TRUE(test::spinUntil([&] { return test::drawnWeight(three) == PANGO_WEIGHT_SEMIBOLD; }))
        << test::drawnWeight(three);
}

TEST_F(OutlinePanelTest, AnActiveHeadingOutOfSightIsCentredAndOneInSightLeavesTheList)
{
    std::string text = "# Title\n\n";
    for (int index = 1; index <= 40; ++index) {
        text += "## Section " + std::to_string(index) + "\n\nText.\n\n";
    }
    open(text);
    auto adjustment = panel->list().get_vadjustment();
    // The list must be over two pages long. With 40 rows of equal height, 10.5 rows follow the
    // middle of row 30, at least 10.5 / 40 × 2 = 0.525 of a page, so the row can be centred
    // without running into the end.
    ASSERT_TRUE(test::spinUntil([&] { return adjustment->get_upper() > adjustment->get_page_size() * 2; }));
    // The model has to know which rows are in sight before a heading is made active, since that
    // decides whether the list moves.
    ASSERT_TRUE(test::spinUntil([&] { return panel->model().visibleIDs().contains("section-1"); }));
    EXPECT_FALSE(panel->model().visibleIDs().contains("section-30"));

    session().readingPosition().activeHeadingID.set("section-30");
    const auto centreOffset = [&] {
        // The distance between the row's middle and the middle of the visible list, measured in
        // the list's own coordinates: zero when exactly centred. The wait below allows one pixel
        // for rounding.
        const graphene_rect_t bounds = test::boundsIn(*row("Section 30"), panel->list());
        return std::abs(bounds.origin.y + bounds.size.height / 2 - adjustment->get_page_size() / 2);
    };
    EXPECT_TRUE(test::spinUntil([&] { return centreOffset() <= 1; })) << centreOffset();
    EXPECT_TRUE(marked("Section 30"));

    // Row 29 lies next to the centred row 30, but the model learns of it only after the scroll;
    // without this wait it could still count as out of sight.
    ASSERT_TRUE(test::spinUntil([&] { return panel->model().visibleIDs().contains("section-29"); }));
    const double value = adjustment->get_value();
    session().readingPosition().activeHeadingID.set("section-29");
    EXPECT_EQ(adjustment->get_value(), value) << "a row in sight does not move the list";
    EXPECT_TRUE(marked("Section 29"));
    EXPECT_FALSE(marked("Section 30"));
}

} // namespace
} // namespace tolm::reader
