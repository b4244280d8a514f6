#pragma once

#include <gtkmm/widget.h>

namespace tolm::reader {

// Ends the scroll animations below `root` where they are. Unmapped while one
// runs, a scrolled window (GTK 4.8) jumps it to its end, a text view below
// that still has a scroll of its own to do answers by scrolling, and GTK then
// lets go of the same frame-clock handler twice (a critical). Call it before
// such a view leaves the screen.
void settleScrolling(Gtk::Widget& root);

} // namespace tolm::reader
