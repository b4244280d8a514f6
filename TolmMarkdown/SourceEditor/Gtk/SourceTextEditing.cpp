/*
 * Moves between the UTF-16 offsets of session edits and GTK's code-point offsets, and edits,
 * selects and scrolls a text view with them. Offsets coming in pass through codePointOffset, which
 * clamps them to the text, so an outdated one still gives a valid iterator; code that must refuse
 * a bad range therefore checks it against the UTF-16 length first. Each conversion reads the
 * buffer anew, and iterators are made right before use because a change to the buffer invalidates
 * them.
 */
#include "SourceEditor/Gtk/SourceTextEditing.hpp"

#include "SourceEditor/UTF16Text.hpp"

#include <algorithm>

namespace tolm::editor {
namespace {

GtkTextIter iterAtUTF16(GtkTextView* view, std::int64_t offset)
{
    GtkTextIter iter;
    gtk_text_buffer_get_iter_at_offset(gtk_text_view_get_buffer(view), &iter, codePointOffset(view, offset));
    return iter;
}

} // namespace

platform::GObjectPtr<GtkTextView> strongView(const GWeakRef& view)
{
    // g_weak_ref_get only reads the reference (under GLib's lock); its parameter is not const.
    return platform::GObjectPtr<GtkTextView>(static_cast<GtkTextView*>(g_weak_ref_get(const_cast<GWeakRef*>(&view))));
}

std::string textOf(GtkTextView* view)
{
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(view);
    GtkTextIter start;
    GtkTextIter end;
    gtk_text_buffer_get_bounds(buffer, &start, &end);
    // TRUE keeps text that a tag hides; without it, offsets after a hidden stretch would no longer
    // match the buffer's.
    char* text = gtk_text_buffer_get_text(buffer, &start, &end, TRUE);
    std::string result(text);
    g_free(text);
    return result;
}

// Takes one off for each surrogate pair that ends before the offset. In "a😀b", offset 3 has one
// whole pair before it and gives 2. Offset 2, between the halves, also gives 2, so it lands after
// the emoji.
int codePointOffset(GtkTextView* view, std::int64_t utf16Offset)
{
    const std::u16string text = toUTF16(textOf(view));
    const auto end = static_cast<std::size_t>(std::clamp<std::int64_t>(utf16Offset, 0, static_cast<std::int64_t>(text.size())));
    int pairs = 0;
    for (std::size_t i = 1; i < end; ++i) {
        if (isLowSurrogate(text[i]) && isHighSurrogate(text[i - 1])) {
            ++pairs;
        }
    }
    return static_cast<int>(end) - pairs;
}

std::int64_t utf16OffsetOf(GtkTextView* view, const GtkTextIter& iter)
{
    GtkTextIter start;
    gtk_text_buffer_get_start_iter(gtk_text_view_get_buffer(view), &start);
    char* before = gtk_text_iter_get_text(&start, &iter);
    // The length of the text before the iterator, once converted, is the offset: after the emoji
    // in "a😀b" it is 3, where GTK counts 2.
    const auto offset = static_cast<std::int64_t>(toUTF16(before).size());
    g_free(before);
    return offset;
}

void applyEditToTextView(GtkTextView* view, const SourceEdit& edit)
{
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(view);
    const std::string current = textOf(view);
    const auto length = static_cast<std::int64_t>(toUTF16(current).size());
    // A user action of its own: one undo step that does not merge with the
    // typing before it.
    gtk_text_buffer_begin_user_action(buffer);
    // The range was computed against edit.previous, so it means nothing in any other text. The
    // bounds are checked here because iterAtUTF16 would quietly clamp a bad range and edit the
    // wrong place.
    if (edit.utf16Range && current == edit.previous && edit.utf16Range->location >= 0 &&
        edit.utf16Range->length >= 0 && edit.utf16Range->end() <= length) {
        GtkTextIter start = iterAtUTF16(view, edit.utf16Range->location);
        GtkTextIter end = iterAtUTF16(view, edit.utf16Range->end());
        // The delete sets both iterators to the place where the text was, so start is still valid
        // for the insertion.
        gtk_text_buffer_delete(buffer, &start, &end);
        gtk_text_buffer_insert(buffer, &start, edit.insertion.data(), static_cast<int>(edit.insertion.size()));
    } else {
        GtkTextIter start;
        GtkTextIter end;
        gtk_text_buffer_get_bounds(buffer, &start, &end);
        gtk_text_buffer_delete(buffer, &start, &end);
        gtk_text_buffer_insert(buffer, &start, edit.updated.data(), static_cast<int>(edit.updated.size()));
    }
    gtk_text_buffer_end_user_action(buffer);
    if (edit.selectedUTF16) {
        // Handlers of the buffer's signals may have changed the text again by now, hence the
        // comparison with edit.updated.
        selectIfStillShown(view, *edit.selectedUTF16, edit.updated);
    }
}

bool selectIfStillShown(GtkTextView* view, const UTF16Range& range, const std::string& expected)
{
    if (textOf(view) != expected) {
        return false;
    }
    const auto length = static_cast<std::int64_t>(toUTF16(expected).size());
    if (range.location < 0 || range.length < 0 || range.end() > length) {
        return false;
    }
    selectAndScroll(view, range);
    return true;
}

bool isRangeFullyVisible(UTF16Range range, GtkTextView* view)
{
    if (range.length <= 0 || !gtk_widget_get_mapped(GTK_WIDGET(view))) {
        return false;
    }
    const GtkTextIter start = iterAtUTF16(view, range.location);
    const GtkTextIter end = iterAtUTF16(view, range.end());
    // Two different UTF-16 offsets can meet in one iterator, when both lie past the end or
    // surround only the second half of a pair.
    if (gtk_text_iter_equal(&start, &end)) {
        return false;
    }
    GdkRectangle visible;
    GdkRectangle first;
    GdkRectangle last;
    gtk_text_view_get_visible_rect(view, &visible);
    gtk_text_view_get_iter_location(view, &start, &first);
    gtk_text_view_get_iter_location(view, &end, &last);
    // Compares heights only, in buffer coordinates; text scrolled out sideways still counts as
    // visible.
    return first.y >= visible.y && last.y + last.height <= visible.y + visible.height;
}

void selectAndScroll(GtkTextView* view, UTF16Range range)
{
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(view);
    const GtkTextIter start = iterAtUTF16(view, range.location);
    const GtkTextIter end = iterAtUTF16(view, range.end());
    // The first iterator receives the insert mark, so the caret stands at the start of the range
    // and the scroll below brings that end into view.
    gtk_text_buffer_select_range(buffer, &start, &end);
    gtk_text_view_scroll_to_mark(view, gtk_text_buffer_get_insert(buffer), 0.0, FALSE, 0.0, 0.0);
}

// In code points, unlike the UTF-16 offsets used elsewhere here.
int caretOffset(GtkTextView* view)
{
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(view);
    GtkTextIter caret;
    gtk_text_buffer_get_iter_at_mark(buffer, &caret, gtk_text_buffer_get_insert(buffer));
    return gtk_text_iter_get_offset(&caret);
}

int caretLineTop(GtkTextView* view)
{
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(view);
    GtkTextIter caret;
    gtk_text_buffer_get_iter_at_mark(buffer, &caret, gtk_text_buffer_get_insert(buffer));
    int y = 0;
    int height = 0;
    // GTK measures the whole line up to its line break, so a caret in a lower row of a wrapped
    // line still gives the top of the first row.
    gtk_text_view_get_line_yrange(view, &caret, &y, &height);
    return y;
}

int scrollCaretLineToTop(GtkTextView* view)
{
    const int top = caretLineTop(view);
    // The adjustment limits the value to its range, so near the end of the text the line may stop
    // below the top; the returned value is the line's top either way.
    gtk_adjustment_set_value(gtk_scrollable_get_vadjustment(GTK_SCROLLABLE(view)), top);
    return top;
}

} // namespace tolm::editor
