/*
 * Lets the rest of the editor read, select, scroll and edit a GtkTextView that it does not own.
 * The view is held by a weak reference, and each operation takes a strong one for as long as it
 * works. Positions cross this boundary in UTF-16 units and are converted to and from GTK's code
 * point offsets. Calls that move the caret or scroll first go through refreshTextView(), and an
 * edit that no view takes is handed on as plain text.
 */
#include "SourceEditor/Gtk/GtkSourceEditorBridge.hpp"

#include "SourceEditor/Gtk/SourceTextEditing.hpp"
#include "SourceEditor/SourceLines.hpp"
#include "SourceEditor/UTF16Text.hpp"

#include <algorithm>

namespace tolm::editor {

GtkSourceEditorBridge::GtkSourceEditorBridge()
{
    // A GWeakRef must be initialised before its first use and cleared before its memory goes,
    // hence the pair in constructor and destructor.
    g_weak_ref_init(&view_, nullptr);
}

GtkSourceEditorBridge::~GtkSourceEditorBridge()
{
    g_weak_ref_clear(&view_);
}

void GtkSourceEditorBridge::setTextView(GtkTextView* view)
{
    g_weak_ref_set(&view_, view);
}

// Hands out a bare pointer with no reference attached; a caller that keeps the view must take its
// own.
GtkTextView* GtkSourceEditorBridge::textView() const
{
    const auto reference = strongView(view_);
    return reference.get();
}

// True only while the view is alive and sits under a root widget. Otherwise the view is forgotten,
// and later calls find none until setTextView() is called again.
bool GtkSourceEditorBridge::refreshTextView()
{
    const auto reference = strongView(view_);
    if (reference.get() != nullptr && gtk_widget_get_root(GTK_WIDGET(reference.get())) != nullptr) {
        return true;
    }
    g_weak_ref_set(&view_, nullptr);
    return false;
}

// Asks only that the view is alive, so one outside a window still gives its text until
// refreshTextView() forgets it.
std::optional<std::string> GtkSourceEditorBridge::text() const
{
    const auto reference = strongView(view_);
    if (reference.get() == nullptr) {
        return std::nullopt;
    }
    return textOf(reference.get());
}

std::optional<UTF16Range> GtkSourceEditorBridge::selection() const
{
    const auto reference = strongView(view_);
    if (reference.get() == nullptr) {
        return std::nullopt;
    }
    GtkTextIter start;
    GtkTextIter end;
    gtk_text_buffer_get_selection_bounds(gtk_text_view_get_buffer(reference.get()), &start, &end);
    // Both ends are converted separately, because one code point can take two UTF-16 units: a
    // selected emoji such as U+1F600 has length 2. With nothing selected, both ends are the caret
    // and the length is 0.
    const std::int64_t location = utf16OffsetOf(reference.get(), start);
    return UTF16Range{location, utf16OffsetOf(reference.get(), end) - location};
}

void GtkSourceEditorBridge::focus()
{
    if (refreshTextView()) {
        const auto reference = strongView(view_);
        gtk_widget_grab_focus(GTK_WIDGET(reference.get()));
    }
}

void GtkSourceEditorBridge::revealLine(int line)
{
    if (!refreshTextView()) {
        return;
    }
    const auto reference = strongView(view_);
    const auto range = sourceLineRange(line, textOf(reference.get()));
    // Without a range for the line, focus and caret stay where they were.
    if (!range) {
        return;
    }
    gtk_widget_grab_focus(GTK_WIDGET(reference.get()));
    // The line goes to the top: scrolled only into view, it sat on the bottom
    // edge and left it as the lines above it were measured again.
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(reference.get());
    GtkTextIter start;
    gtk_text_buffer_get_iter_at_offset(buffer, &start, codePointOffset(reference.get(), range->location));
    gtk_text_buffer_place_cursor(buffer, &start);
    keepCaretLineAtTop(gtk_text_iter_get_offset(&start), scrollCaretLineToTop(reference.get()), 20);
}

// Each run that finds the line moved scrolls again and posts the next run with the new place. It
// ends when the line stayed where the last scroll put it, the caret moved, the view went away or
// the tries ran out; starting from 20, that is at most 20 further scrolls.
void GtkSourceEditorBridge::keepCaretLineAtTop(int caret, int placedAt, int triesLeft)
{
    // The view measures lines when idle, after drawing, and a line above that
    // grows pushes this one down; this runs after that, while it still moves.
    // A caret the user moved means they went on from here.
    keepAtTop_ = scheduler_.post(
        [this, caret, placedAt, triesLeft] {
            if (triesLeft == 0 || !refreshTextView()) {
                return;
            }
            const auto reference = strongView(view_);
            if (caretOffset(reference.get()) != caret || caretLineTop(reference.get()) == placedAt) {
                return;
            }
            keepCaretLineAtTop(caret, scrollCaretLineToTop(reference.get()), triesLeft - 1);
        },
        platform::Scheduler::Priority::afterRedraw);
}

void GtkSourceEditorBridge::select(UTF16Range range)
{
    if (!refreshTextView()) {
        return;
    }
    const auto reference = strongView(view_);
    const auto length = static_cast<std::int64_t>(toUTF16(textOf(reference.get())).size());
    // Clamped to the current text, location first: in a text of 10 units, location 8 with length 5
    // becomes 8 and 2, and location 12 becomes 10 with length 0.
    const std::int64_t location = std::clamp<std::int64_t>(range.location, 0, length);
    const std::int64_t clamped = std::clamp<std::int64_t>(range.length, 0, length - location);
    gtk_widget_grab_focus(GTK_WIDGET(reference.get()));
    selectAndScroll(reference.get(), {location, clamped});
}

bool GtkSourceEditorBridge::isRangeFullyVisible(UTF16Range range)
{
    if (!refreshTextView()) {
        return false;
    }
    const auto reference = strongView(view_);
    // Qualified because this method hides the free function of the same name.
    return editor::isRangeFullyVisible(range, reference.get());
}

void GtkSourceEditorBridge::scrollRangeToVisible(UTF16Range range)
{
    if (!refreshTextView()) {
        return;
    }
    const auto reference = strongView(view_);
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(reference.get());
    GtkTextIter at;
    gtk_text_buffer_get_iter_at_offset(buffer, &at, codePointOffset(reference.get(), range.location));
    // Scrolling to a mark lets GTK wait until line heights are known, where an iterator would rely
    // on those computed so far. Only the start of the range is aimed at.
    GtkTextMark* mark = gtk_text_buffer_create_mark(buffer, nullptr, &at, TRUE);
    gtk_text_view_scroll_to_mark(reference.get(), mark, 0.0, FALSE, 0.0, 0.0);
    gtk_text_buffer_delete_mark(buffer, mark);
}

// Tries the view first and takes the edit as done only when the view's text equals `updated`. If
// there is no usable view, or its text differs, the whole text goes to submitTextWithUndo() and
// its answer is returned. That path passes weak_from_this(), which is empty unless a shared_ptr
// owns the bridge.
bool GtkSourceEditorBridge::apply(const SourceEdit& edit)
{
    if (refreshTextView()) {
        const auto reference = strongView(view_);
        applyEditToTextView(reference.get(), edit);
        if (edit.selectedUTF16) {
            // Once more on the next turn: GTK may move the selection while it
            // settles the edit.
            reselect_ = scheduler_.post([this, range = *edit.selectedUTF16, expected = edit.updated] {
                // The view is looked up anew, as it may be gone by the next turn.
                if (const auto view = strongView(view_)) {
                    selectIfStillShown(view.get(), range, expected);
                }
            });
        }
        if (textOf(reference.get()) == edit.updated) {
            // Reached only after the comparison, so `submit` is given text that the view really
            // shows.
            if (submit) {
                submit(edit.updated);
            }
            return true;
        }
    }
    // No view took the edit: it is done only if someone takes the text.
    return submitTextWithUndo(edit.updated, edit.previous, edit.undoActionName(), weak_from_this(), undo_);
}

} // namespace tolm::editor
