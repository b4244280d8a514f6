/*
 * Checks the find bar inside a whole reader screen, both over the rendered page and over the
 * source editor. Typing in the field changes the session's find state; over the page the count
 * comes back later from the web view, so those tests refresh the screen and wait, while over the
 * source the status is checked at once. Keys and shortcuts are delivered by emitting the GTK
 * signal or activating the action, without real input events.
 */
#include "Reader/Gtk/FindBar.hpp"
#include "Reader/Gtk/ReaderScreenFixture.hpp"
#include "Session/FindAndReplace.hpp"
#include "Session/SourceEditing.hpp"

#include <gtest/gtest.h>
#include <gtkmm/entry.h>
#include <gtkmm/eventcontrollerkey.h>
#include <gtkmm/shortcutcontroller.h>

namespace tolm::reader {
namespace {

// The event controllers of type T on `widget`.
template <typename T>
std::vector<std::shared_ptr<T>> controllersOf(Gtk::Widget& widget)
{
    // The observed list holds controllers of different kinds, so each item is cast and those of
    // another type are dropped. The shared pointers keep the found controllers alive while a
    // caller works through them.
    std::vector<std::shared_ptr<T>> found;
    const auto list = widget.observe_controllers();
    for (guint index = 0; index < list->get_n_items(); ++index) {
        if (auto controller = std::dynamic_pointer_cast<T>(list->get_object(index))) {
            found.push_back(controller);
        }
    }
    return found;
}

class FindBarTest : public ReaderScreenFixture {
protected:
    // Opens `text` with the find bar up, in edit mode when asked.
    void openWithFindBar(const std::string& text, bool editing)
    {
        open(text);
        // Editing starts before the bar is shown, so the bar comes up already in the mode the test
        // asks for.
        if (editing) {
            session().sourceEditing().toggleEditing();
        }
        session().findAndReplace().showFindBar();
        screen->refreshNow();
        ASSERT_TRUE(until([&] { return shows("document-find"); }));
    }

    // Dereferences the lookup unchecked, so the bar must be in the screen: call it after
    // openWithFindBar and before the bar closes.
    Gtk::Entry& field() { return *find<Gtk::Entry>("document-find"); }
    std::string status() { return find<Gtk::Label>("find-status")->get_text(); }

    // What a key press in the find field does, as GTK delivers it.
    bool pressInField(guint key, GdkModifierType modifiers)
    {
        // Emits the signal on the field's key controllers until one reports the key as handled.
        // False means that none claimed it, so in real use the key would go on to the entry
        // itself.
        for (const auto& keys : controllersOf<Gtk::EventControllerKey>(field())) {
            gboolean handled = FALSE;
            g_signal_emit_by_name(keys->gobj(), "key-pressed", key, 0u, modifiers, &handled);
            if (handled) {
                return true;
            }
        }
        return false;
    }
};

TEST_F(FindBarTest, TypingSearchesThePageAndTheStatusWaitsForItsAnswer)
{
    openWithFindBar("# Cats\n\ncat cat\n", false);
    EXPECT_TRUE(until([&] { return focusIsIn(field()); })) << "the field takes focus when the bar appears";
    EXPECT_FALSE(shows("document-replace-toggle")) << "no replacing while reading";

    field().set_text("cat");
    EXPECT_EQ(session().findAndReplace().findQuery.get(), "cat");
    EXPECT_EQ(status(), "") << "before the page answers";
    EXPECT_FALSE(find("find-next")->get_sensitive());
    screen->refreshNow();
    // The heading counts too, since the search ignores case: "Cats" and the two words below it
    // make three.
    ASSERT_TRUE(until([&] { return status() == "1 of 3"; }));
    EXPECT_TRUE(find("find-next")->get_sensitive());

    g_signal_emit_by_name(field().gobj(), "activate");  // Return
    EXPECT_TRUE(until([&] { return status() == "2 of 3"; }));
    EXPECT_TRUE(pressInField(GDK_KEY_Return, GDK_SHIFT_MASK)) << "Shift-Return is taken, not passed on";
    // The index counts from zero: "2 of 3" was index 1, and stepping back gives 0.
    EXPECT_EQ(session().findAndReplace().findIndex.get(), 0);
    EXPECT_FALSE(pressInField(GDK_KEY_Return, GdkModifierType(0))) << "plain Return reaches the field";

    field().set_text("zebra");
    screen->refreshNow();
    EXPECT_TRUE(until([&] { return status() == "No matches"; }));
    EXPECT_FALSE(find("find-previous")->get_sensitive());
}

TEST_F(FindBarTest, InTheSourceTheReplaceRowReplacesAndShowsTheCaption)
{
    openWithFindBar("one two one two one two one one one\n", true);
    ASSERT_TRUE(shows("document-replace-toggle"));
    EXPECT_FALSE(shows("document-replace"));
    test::click(find<Gtk::Button>("document-replace-toggle"));
    ASSERT_TRUE(shows("document-replace"));
    EXPECT_EQ(find("document-replace-toggle")->get_tooltip_text(), "Hide Replace");
    EXPECT_FALSE(find("document-replace-all")->get_sensitive()) << "no query yet";

    // Leaves editing with the row still open, then enters it again: the toggle button returns but
    // the row stays closed until it is clicked.
    session().sourceEditing().toggleEditing();
    EXPECT_TRUE(until([&] { return !shows("document-replace") && !shows("document-replace-toggle"); }));
    session().sourceEditing().toggleEditing();
    EXPECT_TRUE(until([&] { return shows("document-replace-toggle"); }));
    EXPECT_FALSE(shows("document-replace")) << "leaving editing collapsed the row";
    test::click(find<Gtk::Button>("document-replace-toggle"));

    field().set_text("one");
    // The line holds "one" six times, in places 1, 3, 5, 7, 8 and 9. No wait is needed here,
    // unlike over the page.
    EXPECT_EQ(status(), "1 of 6");
    find<Gtk::Entry>("document-replace")->set_text("1");
    EXPECT_EQ(session().findAndReplace().replaceText.get(), "1");
    ASSERT_TRUE(find("document-replace-all")->get_sensitive());
    test::click(find<Gtk::Button>("document-replace-all"));
    // The replacement "1" does not contain "one", so replacing all six leaves no match and the
    // single replace turns insensitive.
    EXPECT_EQ(status(), "6 replaced");
    EXPECT_FALSE(find("document-replace-one")->get_sensitive()) << "nothing left to replace";
}

TEST_F(FindBarTest, EscapeAndCloseHideTheBarAndAFindRequestRefocusesTheField)
{
    openWithFindBar("text", false);
    ASSERT_TRUE(until([&] { return focusIsIn(field()); }));
    // Focus moves away first; otherwise the second request could pass without doing anything.
    find<Gtk::Button>("find-close")->grab_focus();
    session().findAndReplace().showFindBar();
    EXPECT_TRUE(until([&] { return focusIsIn(field()); }));
    // The focus request is used up once served, so the next one is again a change.
    EXPECT_FALSE(session().findAndReplace().focusFindField.get());

    auto* bar = find("find-bar");
    bool escaped = false;
    // Runs the first shortcut of each shortcut controller on the bar through its action, which
    // takes no key event and no focus. Each controller must hold at least one shortcut, as the
    // cast result is used directly.
    for (const auto& shortcuts : controllersOf<Gtk::ShortcutController>(*bar)) {
        auto shortcut = std::dynamic_pointer_cast<Gtk::Shortcut>(shortcuts->get_object(0));
        escaped = shortcut->get_action()->activate(*bar);
    }
    EXPECT_TRUE(escaped);
    EXPECT_FALSE(session().findAndReplace().findBarVisible.get());
    EXPECT_TRUE(until([&] { return find("find-bar") == nullptr; }));
}

} // namespace
} // namespace tolm::reader
