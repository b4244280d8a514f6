#include "Scenarios/ScenarioHarness.hpp"
#include "Session/SourceEditing.hpp"

#include "Platform/ScopedConnection.hpp"
#include "Session/WorkspaceSession.hpp"
#include "Support/FileContents.hpp"
#include "Support/WidgetLookup.hpp"

#include <glibmm/main.h>

#include <cstdlib>
#include <fstream>
#include <optional>

namespace tolm::scenario {
namespace {

using EditingJourney = Scenario;

void rewrite(const std::filesystem::path& file, const std::string& text)
{
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

std::string draftOf(const session::WorkspaceSession& session)
{
    const auto& document = session.document.get();
    return document && document->draft ? *document->draft : std::string();
}

TEST_F(EditingJourney, ControlSRightAfterTypingSavesEveryTimeWhileTheLoopIsBusy)
{
    const auto file = files.write("Doc.md", "# Doc\n\nText.\n");
    openDocument(file);
    startEditing();
    placeCaret(0);
    std::string expected = "# Doc\n\nText.\n";
    for (const std::string typed : {"A", "B", "C"}) {
        // Work above the idle priority holds the loop for a few turns, and the
        // character and the keys come in the middle of it, one after the
        // other in one dispatch: no idle callback runs before the keys.
        int busyTurns = 3;
        const platform::ScopedConnection busy = Glib::signal_idle().connect(
            [&] { return --busyTurns > 0; }, Glib::PRIORITY_HIGH);
        std::optional<bool> saved;
        const platform::ScopedConnection keys = Glib::signal_idle().connect(
            [&] {
                EXPECT_GT(busyTurns, 0) << "the loop was no longer busy";
                type(typed);
                saved = press("<Control>s");
                return false;
            },
            Glib::PRIORITY_HIGH);
        ASSERT_TRUE(waitFor([&] { return saved.has_value() && busyTurns == 0; }));
        ASSERT_TRUE(*saved) << "Ctrl+S after typing " << typed << " was dropped";
        expected.insert(static_cast<std::size_t>(caretOffset() - 1), typed);
        ASSERT_TRUE(waitFor([&] { return test::fileContents(file) == expected; })) << test::fileContents(file);
        ASSERT_TRUE(waitFor([&] { return !session().document.get()->isDirty; }));
    }
}

// A document long enough to scroll.
std::string longDocument()
{
    std::string text = "# Long\n\n";
    for (int line = 1; line <= 300; ++line) {
        text += "Line " + std::to_string(line) + " of the long document.\n\n";
    }
    return text;
}

TEST_F(EditingJourney, OutsideChangeWhileCleanReloadsThePage)
{
    const auto file = files.write("Doc.md", "# Before\n\nText.\n");
    openDocument(file);
    rewrite(file, "# After\n\nText.\n");
    ASSERT_TRUE(
        waitFor([&] { return pageReady() && pageText("document.querySelector('h1').textContent") == "After"; }, 60s));
    EXPECT_NE(test::findLabel(window(), "Reloaded Doc.md from disk."), nullptr);
}

// The first line the editor shows at its top.
int topLine(GtkTextView* view)
{
    GdkRectangle visible;
    gtk_text_view_get_visible_rect(view, &visible);
    GtkTextIter top;
    gtk_text_view_get_line_at_y(view, &top, visible.y, nullptr);
    return gtk_text_iter_get_line(&top);
}

// The caret in the middle third of the editor, so a banner above it leaves it on screen.
bool caretInTheMiddle(GtkTextView* view)
{
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(view);
    GtkTextIter caret;
    gtk_text_buffer_get_iter_at_mark(buffer, &caret, gtk_text_buffer_get_insert(buffer));
    GdkRectangle at;
    GdkRectangle visible;
    gtk_text_view_get_iter_location(view, &caret, &at);
    gtk_text_view_get_visible_rect(view, &visible);
    return at.y >= visible.y + visible.height / 3 && at.y + at.height <= visible.y + 2 * visible.height / 3;
}

// The conflict's answers, each from the same edited document changed on disk.
struct ConflictAnswer {
    const char* name;
    const char* button;
    bool keepsDraft;
    bool showChangesFirst;
    bool withPreview;
};
void PrintTo(const ConflictAnswer& answer, std::ostream* out) { *out << answer.name; }

class ConflictJourney : public Scenario, public ::testing::WithParamInterface<ConflictAnswer> {};

TEST_P(ConflictJourney, AnEditedDocumentChangedOnDiskAsksAndFollowsTheAnswer)
{
    const auto& answer = GetParam();
    const auto file = files.write("Long.md", longDocument());
    openDocument(file);
    startEditing();
    if (answer.withPreview) {
        ASSERT_TRUE(chooseMenuItem("win.toggle-preview"));
        ASSERT_TRUE(waitFor([&] { return test::findByName(window(), "editing-preview") != nullptr; }));
    }
    GtkTextView* view = sourceView();
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(view);
    GtkTextIter far;
    gtk_text_buffer_get_iter_at_line(buffer, &far, 400);
    gtk_text_buffer_place_cursor(buffer, &far);
    type("Edited. ");
    // Scrolled again until it holds: lines are measured on later turns. The caret sits mid-screen, where the
    // conflict banner's rows cannot push it out of sight (the editor would then rightly scroll to it).
    ASSERT_TRUE(waitFor([&] {
        if (!caretInTheMiddle(view)) {
            gtk_text_view_scroll_to_mark(view, gtk_text_buffer_get_insert(buffer), 0, TRUE, 0, 0.5);
        }
        return topLine(view) > 100 && caretInTheMiddle(view);
    }));
    settle();
    const int caret = caretOffset();
    const int top = topLine(view);
    const std::string draft = draftOf(session());

    rewrite(file, "# Changed elsewhere\n\nNew.\n");
    if (answer.showChangesFirst) {
        ASSERT_TRUE(waitFor([&] { return clickButton("Show Changes"); }));
        ASSERT_TRUE(waitFor([&] { return test::findByName(window(), "external-diff") != nullptr; }));
    }
    ASSERT_TRUE(waitFor([&] { return clickButton(answer.button); }));

    if (!answer.keepsDraft) {
        ASSERT_TRUE(waitFor([&] { return session().document.get()->source == "# Changed elsewhere\n\nNew.\n"; }));
        return;
    }
    // The edits, the caret and the scroll stay where they were.
    ASSERT_TRUE(waitFor([&] {
        return session().sourceEditing().interaction.get() == session::DocumentInteraction::editing &&
               sourceView() != nullptr && gtk_widget_get_mapped(GTK_WIDGET(sourceView()));
    }));
    view = sourceView();
    EXPECT_EQ(draftOf(session()), draft);
    EXPECT_TRUE(waitFor([&] { return caretOffset() == caret; })) << caretOffset() << " against " << caret;
    // Within a few lines: the editor measures its lines again over later frames, which moves the top line by one
    // or two while the scroll itself stays; the fault sent it to the top or to the heading.
    EXPECT_TRUE(waitFor([&] { return std::abs(topLine(view) - top) <= 3 && caretInTheMiddle(view); }))
        << topLine(view) << " against " << top;
    // Saving now writes the edits over the other change.
    ASSERT_TRUE(press("<Control>s"));
    EXPECT_TRUE(waitFor([&] { return test::fileContents(file) == draft; }));
}

INSTANTIATE_TEST_SUITE_P(Answers, ConflictJourney,
                         ::testing::Values(ConflictAnswer{"KeepEdits", "Keep Edits", true, false, false},
                                           ConflictAnswer{"KeepEditsAfterTheDiff", "Keep Edits", true, true, false},
                                           ConflictAnswer{"KeepEditsWithPreview", "Keep Edits", true, false, true},
                                           ConflictAnswer{"ReloadFromDisk", "Reload from Disk", false, true, false}),
                         [](const auto& row) { return std::string(row.param.name); });

// The window closed while the editor still animates a scroll (Page Down
// after a save): nothing traps (criticals are fatal here) and the window goes.
TEST_F(EditingJourney, ClosingTheWindowWhileTheEditorScrollsLetsItGoCleanly)
{
    const auto file = files.write("Long.md", longDocument());
    openDocument(file);
    startEditing();
    placeCaret(0);
    type("A");
    ASSERT_TRUE(press("<Control>s"));
    ASSERT_TRUE(waitFor([&] { return !session().document.get()->isDirty; }));
    GtkWidget* scrolled = gtk_widget_get_ancestor(GTK_WIDGET(sourceView()), GTK_TYPE_SCROLLED_WINDOW);
    ASSERT_NE(scrolled, nullptr);
    GtkAdjustment* adjustment = gtk_scrolled_window_get_vadjustment(GTK_SCROLLED_WINDOW(scrolled));
    gboolean scrolls = FALSE;
    g_signal_emit_by_name(scrolled, "scroll-child", GTK_SCROLL_PAGE_FORWARD, FALSE, &scrolls);
    ASSERT_TRUE(scrolls);
    ASSERT_EQ(gtk_adjustment_get_value(adjustment), 0) << "the page should still be on its way";
    ASSERT_TRUE(press("<Control>w"));
    EXPECT_TRUE(waitFor([&] { return windowClosed(); }));
}

// Closing a window with unsaved edits, answered each way.
struct CloseAnswer {
    const char* response;
    bool closes;
    bool writes;
};
void PrintTo(const CloseAnswer& answer, std::ostream* out) { *out << answer.response; }

class CloseJourney : public Scenario, public ::testing::WithParamInterface<CloseAnswer> {};

TEST_P(CloseJourney, ClosingWithUnsavedEditsAsksFirst)
{
    const auto& answer = GetParam();
    const auto file = files.write("Doc.md", "# Doc\n");
    openDocument(file);
    startEditing();
    placeCaret(0);
    type("Draft ");
    ASSERT_TRUE(press("<Control>w"));
    ASSERT_TRUE(answerAlert("unsaved-changes", answer.response));
    EXPECT_TRUE(waitFor([&] { return windowClosed() == answer.closes; }));
    const std::string expected = answer.writes ? "Draft # Doc\n" : "# Doc\n";
    EXPECT_TRUE(waitFor([&] { return test::fileContents(file) == expected; })) << test::fileContents(file);
    if (!answer.closes) {
        EXPECT_EQ(draftOf(session()), "Draft # Doc\n");
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, CloseJourney,
                         ::testing::Values(CloseAnswer{"save", true, true}, CloseAnswer{"discard", true, false},
                                           CloseAnswer{"cancel", false, false}),
                         [](const auto& row) { return std::string(row.param.response); });

} // namespace
} // namespace tolm::scenario
