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
// view still shows the text it was computed from, else the whole text.
void applyEditToTextView(GtkTextView* view, const SourceEdit& edit);
// Now and once more on the next main-loop turn, only while the view still
// shows `expected` and the range fits.
void restoreSelectionAfterEdit(const std::optional<UTF16Range>& selection, const std::string& expected,
                               GtkTextView* view);
bool isRangeFullyVisible(UTF16Range range, GtkTextView* view);
void selectAndScroll(GtkTextView* view, UTF16Range range);

} // namespace tolm::editor
