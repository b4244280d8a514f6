#pragma once

#include <webkit/webkit.h>

#include <functional>

// What the start-up benchmark reads from a program showing its first page.
namespace tolm::reader::startupProbe {

// Whether the program runs under the start-up benchmark
// (TOLM_MARKDOWN_STARTUP_PROBE is set).
bool requested();

// Prints "first-page-loaded <monotonic µs>" now, and "first-page-still
// <monotonic µs>" once the page in `view` holds still: its fonts loaded, no
// diagram on screen waiting to be drawn and three frames in a row without a
// change to the document. Then calls `done`.
void reportLoadedAndStill(WebKitWebView* view, std::function<void()> done);

} // namespace tolm::reader::startupProbe
