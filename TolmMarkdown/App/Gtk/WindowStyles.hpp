#pragma once

namespace tolm::app {

// The main window's own style rules (drop overlay, About card, window
// parts), on the application's named colours. Installed once per display.
class WindowStyles {
public:
    static void install();
};

} // namespace tolm::app
