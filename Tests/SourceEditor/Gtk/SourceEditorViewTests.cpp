/*
 * Drives the GTK source editor in a real window against a fake session. Typing into the buffer
 * must reach the session's draft, while find and focus state travel the other way: a test sets
 * them on the session and emits its change signal. Formatting commands go through the session's
 * bridge, which edits the live view or, without one, submits the whole text. Styling of the whole
 * text finishes later on the main loop, so the tests spin until the view reports it done. Undo has
 * two homes, the buffer's own history and the session's stack, and the tests tell them apart.
 */
#include "SourceEditor/Gtk/SourceEditorView.hpp"
#include "SourceEditor/Gtk/SourceTextEditing.hpp"
#include "SourceEditor/SourceUndoRelay.hpp"

#include "Platform/GObjectPtr.hpp"
#include "Rendering/MarkdownDocument.hpp"
#include "Services/AppearanceMonitor.hpp"
#include "Services/PreferenceStore.hpp"
#include "Support/DefaultsFixture.hpp"
#include "Support/FakeDesktopAppearance.hpp"
#include "Support/FakeSourceEditingSession.hpp"
#include "Support/GtkEnvironment.hpp"
#include "Support/WidgetLookup.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace tolm::editor {
namespace {

using Face = SourceStyle::Face;

using test::spinUntil;

class SourceEditorViewTest : public test::DefaultsFixture {
protected:
    // The document is opened before the editor is built, so the editor starts with a draft to
    // show.
    void SetUp() override
    {
        DefaultsFixture::SetUp();
        preferences = std::make_unique<services::PreferenceStore>(*defaults);
        monitor = std::make_unique<services::AppearanceMonitor>(std::make_unique<test::FakeDesktopAppearance>());
        session.open("a.md", "# Title\n\nSome *text*.\n");
        editor = std::make_unique<SourceEditorView>(session, *preferences, *monitor);
        window = gtk_window_new();
        gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
        gtk_window_set_child(GTK_WINDOW(window), editor->widget());
        gtk_window_present(GTK_WINDOW(window));
        // The bridge is held by the session only weakly and the styling arrives from the main
        // loop. Tests lock the one and read the other straight away, so both have to be ready
        // here.
        ASSERT_TRUE(spinUntil([&] { return !session.bridge.expired() && editor->sourceView().isStyled(); }));
    }

    // The window goes first and the editor after it; the main loop is then drained while the
    // session, the monitor and the preferences still exist, so late callbacks do not run into the
    // next test.
    void TearDown() override
    {
        gtk_window_destroy(GTK_WINDOW(window));
        editor.reset();
        test::drainMainContext();
    }

    GtkTextBuffer* buffer() { return editor->sourceView().buffer(); }

    // As the user types: an interactive insertion at the caret.
    void type(const std::string& text, int at)
    {
        GtkTextIter iter;
        gtk_text_buffer_get_iter_at_offset(buffer(), &iter, at);
        gtk_text_buffer_place_cursor(buffer(), &iter);
        // The position counts characters but the length counts bytes: "é😀 " is passed as 7 bytes
        // and moves the text behind it by 3.
        gtk_text_buffer_insert_interactive_at_cursor(buffer(), text.data(), static_cast<int>(text.size()), TRUE);
    }

    // Uses the buffer's own history, not the undo stack of the session.
    void undo() { gtk_text_buffer_undo(buffer()); }

    std::unique_ptr<services::PreferenceStore> preferences;
    std::unique_ptr<services::AppearanceMonitor> monitor;
    test::FakeSourceEditingSession session;
    std::unique_ptr<SourceEditorView> editor;
    GtkWidget* window = nullptr;
};

TEST_F(SourceEditorViewTest, ShowsTheDraftAndRestylesAfterEveryChange)
{
    auto& view = editor->sourceView();
    EXPECT_EQ(view.text(), "# Title\n\nSome *text*.\n");
    // Offset 3 is the i of "Title", 0 is the heading's # and 16 is the e of "text".
    EXPECT_EQ(view.styleAt(3).face, Face::bold);
    EXPECT_EQ(view.styleAt(3).sizeStep, 9);
    EXPECT_EQ(view.styleAt(0).colour, SourceStyle::Colour::secondary);
    EXPECT_EQ(view.styleAt(16).face, Face::italic);

    // The later position comes first, because an insertion at 14 would shift it. The stars go in
    // behind the closing one at 19 and before the opening one at 14, which gives "**text**" with
    // its first letter at 16.
    type("*", 20);
    type("*", 14);
    ASSERT_TRUE(spinUntil([&] { return view.isStyled(); }));
    EXPECT_EQ(session.draft, "# Title\n\nSome **text**.\n");
    EXPECT_EQ(view.styleAt(16).face, Face::bold);
    EXPECT_EQ(view.styleAt(14).colour, SourceStyle::Colour::secondary);

    // Back to plain text: the old styling is gone where it no longer applies.
    gtk_text_buffer_set_text(buffer(), "plain", -1);
    ASSERT_TRUE(spinUntil([&] { return view.isStyled(); }));
    EXPECT_EQ(view.styleAt(2), SourceStyle{});
    EXPECT_EQ(session.draft, "plain");
}

TEST_F(SourceEditorViewTest, AChangeIsRestyledWithinItsBlockAtOnce)
{
    auto& view = editor->sourceView();
    type("*", 20);
    type("*", 14);
    // Before the whole-text pass has answered.
    EXPECT_FALSE(view.isStyled());
    // The main loop has not run since the keys were typed, so this style was set during the
    // insertion itself.
    EXPECT_EQ(view.styleAt(16).face, Face::bold);
    // The heading lies outside the edited block and must keep its size meanwhile.
    EXPECT_EQ(view.styleAt(3).sizeStep, 9);
}

TEST_F(SourceEditorViewTest, AKeyWhileAnotherParseRunsDoesNotWaitForIt)
{
    auto& view = editor->sourceView();
    std::string large;
    // Large enough that the parse is still running while the two keys below are handled.
    while (large.size() < 2'000'000) {
        large += "Some *words*, `code`, [a link](b) and ~~struck~~ text.\n\n";
    }
    std::atomic<bool> parsed{false};
    std::thread other([&] {
        rendering::MarkdownDocument::parse(large);
        parsed = true;
    });
    // Until the other parse holds the parser.
    while (!parsed && rendering::MarkdownDocument::parseIfIdle("x")) {
        std::this_thread::yield();
    }
    type("*", 20);
    type("*", 14);
    // Keys that had waited for the parse would find the parser free.
    EXPECT_FALSE(rendering::MarkdownDocument::parseIfIdle("x"));
    // The keys came back without a parse, so the word does not have its new style yet.
    EXPECT_NE(view.styleAt(16).face, Face::bold);
    // The block is restyled once the parser is free.
    EXPECT_TRUE(spinUntil([&] { return view.styleAt(16).face == Face::bold; }));
    // Checks between starting and joining the thread must stay EXPECT: a failing ASSERT returns at
    // once, and destroying a thread that can still be joined terminates the program.
    other.join();
    EXPECT_EQ(view.styleAt(3).sizeStep, 9);
}

TEST_F(SourceEditorViewTest, StylingAfterManyEditsEqualsStylingTheTextAfresh)
{
    auto& view = editor->sourceView();
    // Offset 22 is the end of the text, so the list item is appended as a new block.
    type("\n\n- item `code` and **strong**\n", 22);
    type("é😀 ", 9);
    GtkTextIter from;
    GtkTextIter to;
    gtk_text_buffer_get_iter_at_offset(buffer(), &from, 4);
    gtk_text_buffer_get_iter_at_offset(buffer(), &to, 12);
    // Removes "tle", both line breaks and the characters just typed. Heading and paragraph become
    // one line, "# TiSome *text*.", so block borders vanish as well as text.
    gtk_text_buffer_delete_interactive(buffer(), &from, &to, TRUE);
    type("## ", 0);
    // A new block above everything moves the place of all later styles without changing their
    // text.
    type("> quote *x*\n\n", 0);
    GtkTextIter start;
    GtkTextIter end;
    gtk_text_buffer_get_bounds(buffer(), &start, &end);
    char* actual = gtk_text_buffer_get_text(buffer(), &start, &end, TRUE);
    EXPECT_EQ(view.text(), actual);
    // The buffer returns a copy that the caller has to free.
    g_free(actual);
    ASSERT_TRUE(spinUntil([&] { return view.isStyled(); }));

    // This view gets the final text in one go and has no history of edits, so a difference at some
    // offset is a style the step-by-step updates left behind or missed.
    MarkdownSourceView fresh;
    fresh.setText(view.text());
    ASSERT_TRUE(spinUntil([&] { return fresh.isStyled(); }));
    const int length = gtk_text_buffer_get_char_count(buffer());
    for (int offset = 0; offset < length; ++offset) {
        EXPECT_EQ(view.styleAt(offset), fresh.styleAt(offset)) << offset;
    }
}

TEST_F(SourceEditorViewTest, LoadingAnotherDocumentCannotBeUndone)
{
    type("x", 0);
    EXPECT_EQ(session.draft, "x# Title\n\nSome *text*.\n");
    session.open("b.md", "other");
    EXPECT_EQ(editor->sourceView().text(), "other");
    EXPECT_FALSE(gtk_text_buffer_get_can_undo(buffer()));
    // With an empty history this must do nothing. If the load were an undoable step, the text of
    // a.md would come back under the name b.md.
    undo();
    EXPECT_EQ(editor->sourceView().text(), "other");
    EXPECT_EQ(session.draft, "other");
}

TEST_F(SourceEditorViewTest, AnotherDocumentWithTheSameTextStillCountsAsLoaded)
{
    // Makes the buffer equal to the text of the next document. A load noticed only by comparing
    // texts would be missed.
    type("x", 0);
    session.undo.registerUndo("Replace", [] {});
    session.open("b.md", "x# Title\n\nSome *text*.\n");
    // The window's undo entries belonged to the other document.
    EXPECT_FALSE(session.undo.canUndo());
}

TEST_F(SourceEditorViewTest, FindMarksEveryMatchAndTheCurrentOneApart)
{
    // Index 1 selects the second match. The letter stands at 6 in "Title", 12 in "Some" and 16 in
    // "text", so the mark at 12 leads the list and 6 follows.
    session.find = {"e", 1, 1, true};
    session.signalChanged().emit();
    const auto marks = editor->sourceView().findMarks();
    // Current match first: "e" of "Some"; then the others.
    ASSERT_EQ(marks.size(), 3U);
    EXPECT_EQ(marks[0], std::make_pair(std::int64_t{12}, std::int64_t{13}));
    EXPECT_EQ(marks[1], std::make_pair(std::int64_t{6}, std::int64_t{7}));

    // Two spaces in a row occur nowhere in this text, so the earlier marks have to go.
    session.find = {"  ", 0, 2, true};
    session.signalChanged().emit();
    EXPECT_TRUE(editor->sourceView().findMarks().empty());
    // The same query would match three times; the false in the last field is what keeps the marks
    // away.
    session.find = {"e", 0, 3, false};
    session.signalChanged().emit();
    EXPECT_TRUE(editor->sourceView().findMarks().empty());
    // Marking is no edit.
    EXPECT_FALSE(gtk_text_buffer_get_can_undo(buffer()));
}

TEST_F(SourceEditorViewTest, TheCurrentMatchIsScrolledToOncePerFindToken)
{
    std::string text;
    // Puts the match far below the visible part of the window, so that reaching it needs a scroll.
    for (int i = 0; i < 300; ++i) {
        text += "line\n";
    }
    session.open("long.md", text + "needle\n");
    GtkAdjustment* scroll = gtk_scrolled_window_get_vadjustment(GTK_SCROLLED_WINDOW(editor->sourceView().widget()));
    session.find = {"needle", 0, 7, true};
    session.signalChanged().emit();
    ASSERT_TRUE(spinUntil([&] { return gtk_adjustment_get_value(scroll) > 0; }));

    // Another index under the same token: the user may scroll away and stay
    // there.
    gtk_adjustment_set_value(scroll, 0);
    session.find.index = 1;
    session.signalChanged().emit();
    // Lets a scroll that was wrongly queued take place before the position is read.
    test::drainMainContext();
    EXPECT_EQ(gtk_adjustment_get_value(scroll), 0);

    // A new token asks for the match again, although query and index are as before.
    session.find.token = 8;
    session.signalChanged().emit();
    EXPECT_TRUE(spinUntil([&] { return gtk_adjustment_get_value(scroll) > 0; }));
}

TEST_F(SourceEditorViewTest, AnEditOnTheLiveViewIsOneUndoStepAndReachesTheDraft)
{
    const auto bridge = session.bridge.lock();
    ASSERT_TRUE(bridge);
    // Typed text comes before the edit, so the single undo below must stop after the edit and
    // leave "abc " in place.
    type("abc ", 9);
    SourceEdit edit;
    edit.previous = editor->sourceView().text();
    edit.updated = "# Title\n\nabc **Some** *text*.\n";
    // "Some" now starts at 13 and has 4 units. The two stars put before it move the selection to
    // 15 with the same length.
    edit.utf16Range = UTF16Range{13, 4};
    edit.insertion = "**Some**";
    edit.actionName = "Bold";
    edit.selectedUTF16 = UTF16Range{15, 4};
    ASSERT_TRUE(bridge->apply(edit));
    EXPECT_EQ(session.draft, edit.updated);
    EXPECT_EQ(bridge->selection(), (UTF16Range{15, 4}));
    // The edit was made in the buffer, so its undo step is there; an entry here as well would undo
    // it twice.
    EXPECT_FALSE(session.undo.canUndo());
    undo();
    EXPECT_EQ(editor->sourceView().text(), edit.previous);
    EXPECT_EQ(session.draft, edit.previous);
}

TEST_F(SourceEditorViewTest, AnEditThatMissesTheViewIsSubmittedWithAnUndoEntry)
{
    const auto bridge = session.bridge.lock();
    const std::string before = editor->sourceView().text();
    // The view leaves its window: the bridge forgets it on its next call.
    const auto held = platform::GObjectPtr<GtkWidget>::retained(editor->widget());
    // Takes away the window's reference to the widget. The one in held keeps it alive until it is
    // put back at the end.
    gtk_window_set_child(GTK_WINDOW(window), nullptr);
    // There is no range for the replacement, and the selection {0, 99} runs far past the 7 units
    // of the new text.
    SourceEdit edit{before, "all new", std::nullopt, "all new", true, std::nullopt, UTF16Range{0, 99}};
    ASSERT_TRUE(bridge->apply(edit));
    EXPECT_FALSE(bridge->refreshTextView());
    EXPECT_EQ(session.draft, "all new");
    // The view is cut off from the bridge, not from the session: it still follows the draft.
    EXPECT_EQ(editor->sourceView().text(), "all new");
    EXPECT_EQ(session.undo.undoActionName(), "Replace All");
    session.undo.undo();
    EXPECT_EQ(session.draft, before);
    session.undo.redo();
    EXPECT_EQ(session.draft, "all new");
    gtk_window_set_child(GTK_WINDOW(window), editor->widget());
}

TEST_F(SourceEditorViewTest, AnEditNobodyTakesIsNotReportedDone)
{
    const auto bridge = session.bridge.lock();
    // With no live view and no submit function there is nobody left to take the edit.
    bridge->submit = nullptr;
    const auto held = platform::GObjectPtr<GtkWidget>::retained(editor->widget());
    gtk_window_set_child(GTK_WINDOW(window), nullptr);
    SourceEdit edit{"a", "b", std::nullopt, "b", false, std::nullopt, std::nullopt};
    EXPECT_FALSE(bridge->apply(edit));
    // An entry here would offer to undo a change that never happened.
    EXPECT_FALSE(session.undo.canUndo());
    gtk_window_set_child(GTK_WINDOW(window), editor->widget());
}

TEST_F(SourceEditorViewTest, SelectClampsAndRevealLineIgnoresMissingLines)
{
    const auto bridge = session.bridge.lock();
    // A start before the text moves to 0 and the length stays 3. In the next call the start is
    // kept and the length cut to what is left of 22 units, 2.
    bridge->select({-5, 3});
    EXPECT_EQ(bridge->selection(), (UTF16Range{0, 3}));
    bridge->select({20, 50});
    EXPECT_EQ(bridge->selection(), (UTF16Range{20, 2}));
    bridge->revealLine(9);
    EXPECT_EQ(bridge->selection(), (UTF16Range{20, 2}));
    bridge->revealLine(2);
    EXPECT_EQ(bridge->selection(), (UTF16Range{9, 0}));
}

TEST_F(SourceEditorViewTest, ARevealedLineStaysOnScreenAtTheTop)
{
    // Headings and long wrapped paragraphs: lines above the target change
    // height as they are measured after the first scroll.
    std::string paragraph;
    for (int i = 0; i < 30; ++i) {
        paragraph += "some words ";
    }
    std::string text;
    for (int i = 0; i < 120; ++i) {
        text += "## Section " + std::to_string(i) + "\n\n" + paragraph + "\n\n";
    }
    session.open("long.md", text);
    ASSERT_TRUE(spinUntil([&] { return editor->sourceView().isStyled(); }));
    const auto bridge = session.bridge.lock();
    ASSERT_TRUE(bridge);
    constexpr int target = 300;
    bridge->revealLine(target);

    GtkTextView* view = GTK_TEXT_VIEW(editor->sourceView().textView());
    // Both rectangles are in buffer coordinates, so their difference is the distance of the line
    // from the top edge of the visible part; a negative value means it is above it.
    const auto offsetOfTarget = [&] {
        GdkRectangle visible;
        gtk_text_view_get_visible_rect(view, &visible);
        GtkTextIter line;
        gtk_text_buffer_get_iter_at_line(buffer(), &line, target);
        GdkRectangle where;
        gtk_text_view_get_iter_location(view, &line, &where);
        return std::pair{where.y - visible.y, visible.height};
    };
    ASSERT_TRUE(spinUntil([&] {
        const auto [offset, height] = offsetOfTarget();
        // The top quarter is close enough; the exact pixel depends on fonts and margins.
        return offset >= 0 && offset < height / 4;
    }));
    // Once the view has measured the lines above, the line is still there.
    test::drainMainContext();
    const auto [offset, height] = offsetOfTarget();
    EXPECT_GE(offset, 0);
    EXPECT_LT(offset, height / 4);
}

TEST_F(SourceEditorViewTest, FocusModeHidesTheCountLine)
{
    Gtk::Widget* named = test::findByName(*Glib::wrap(window), "source-measure");
    ASSERT_NE(named, nullptr);
    GtkWidget* measure = named->gobj();
    // The words are "#", "Title", "Some" and "*text*.". The line is awaited first, so that hiding
    // it later is a real change.
    ASSERT_TRUE(spinUntil([&] { return g_strcmp0(gtk_label_get_text(GTK_LABEL(measure)), "4 words · 22 characters") == 0; }));
    session.focus = true;
    session.signalChanged().emit();
    EXPECT_FALSE(gtk_widget_get_visible(measure));
}

TEST_F(SourceEditorViewTest, LineNumbersTakeTheWidthOfTheirSample)
{
    EXPECT_EQ(editor->sourceView().gutterWidth(), 0);
    preferences->setShowLineNumbers(true);
    // Read without running the main loop, so the setting has to act at once. This width of the
    // short document is the measure for the longer one.
    const int twoDigits = editor->sourceView().gutterWidth();
    EXPECT_GT(twoDigits, 22);
    // 60 lines ended by CR LF count 119 pieces: three digits.
    std::string text;
    for (int i = 0; i < 60; ++i) {
        text += "line\r\n";
    }
    session.open("c.md", text);
    ASSERT_TRUE(spinUntil([&] { return editor->sourceView().isStyled() && editor->sourceView().gutterWidth() > twoDigits; }));
}

TEST(SourceUndoRelay, UndoAndRedoHandTheTextsBackAndForth)
{
    UndoStack undo;
    auto relay = std::make_shared<SourceUndoRelay>();
    std::vector<std::string> submitted;
    relay->submit = [&](const std::string& text) { submitted.push_back(text); };
    relay->setUndoStack(&undo);
    ASSERT_TRUE(relay->apply("new", "old", "Replace All"));
    EXPECT_EQ(undo.undoActionName(), "Replace All");
    undo.undo();
    undo.redo();
    undo.undo();
    // The apply submits "new", then undo, redo and undo submit "old", "new" and "old". Each step
    // has to register its opposite, or the chain would end after the first undo.
    EXPECT_EQ(submitted, (std::vector<std::string>{"new", "old", "new", "old"}));
    EXPECT_EQ(undo.redoActionName(), "Replace All");
    // A fresh entry drops the redo; another document drops them all.
    relay->apply("x", "old", "Replace");
    EXPECT_FALSE(undo.canRedo());
    undo.setDocument("other.md");
    EXPECT_FALSE(undo.canUndo());
}

} // namespace
} // namespace tolm::editor
