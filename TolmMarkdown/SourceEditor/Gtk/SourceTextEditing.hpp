#pragma once

#include "Platform/GObjectPtr.hpp"
#include "SourceEditor/SourceEdit.hpp"
#include "SourceEditor/UTF16Range.hpp"

#include <gtk/gtk.h>

#include <optional>
#include <string>

// The text view side of session edits; positions are UTF-16 units.
namespace tolm::editor {

// A strong reference to the view a weak reference names, or none once it is gone.
platform::GObjectPtr<GtkTextView> strongView(const GWeakRef& view);

std::string textOf(GtkTextView* view);
// UTF-16 offsets and GTK's code-point offsets of the view's text.
int codePointOffset(GtkTextView* view, std::int64_t utf16Offset);
std::int64_t utf16OffsetOf(GtkTextView* view, const GtkTextIter& iter);

// The edit as one undo step of the view's buffer: only its range when the
// view still shows the text it was computed from, else the whole text. Then
// selects the edit's selection, if it has one.
void applyEditToTextView(GtkTextView* view, const SourceEdit& edit);
// Selects `range` only while the view shows `expected` and the range fits.
bool selectIfStillShown(GtkTextView* view, const UTF16Range& range, const std::string& expected);
bool isRangeFullyVisible(UTF16Range range, GtkTextView* view);
void selectAndScroll(GtkTextView* view, UTF16Range range);
// Scrolls at once, not animated: an animated scroll heads for where the line
// was before the lines above it were measured, and ends far from it.
// Answers the line's top, in the view's coordinates.
int scrollCaretLineToTop(GtkTextView* view);
int caretLineTop(GtkTextView* view);
int caretOffset(GtkTextView* view);

} // namespace tolm::editor
