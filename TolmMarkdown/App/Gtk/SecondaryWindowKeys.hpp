#pragma once

typedef struct _GtkWindow GtkWindow;

namespace tolm::app {

// Escape and Ctrl+W close a secondary window (Settings, About), as they close
// the secondary windows of other GNOME programs. Added as the window's own
// shortcuts, so a focused field that takes Escape itself keeps it.
void addSecondaryWindowKeys(GtkWindow* window);

} // namespace tolm::app
