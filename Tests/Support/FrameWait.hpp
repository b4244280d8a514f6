#pragma once

#include "Platform/ScopedSignalHandler.hpp"

#include <gtk/gtk.h>

#include <chrono>

namespace tolm::test {

// Runs the default main context until `widget`'s window has drawn one more
// frame: list views make and bind their row widgets in that frame's layout.
// False when no frame came before the deadline (a hang guard only).
inline bool waitForFrame(GtkWidget* widget, std::chrono::milliseconds deadline = std::chrono::seconds(10))
{
    GdkFrameClock* clock = gtk_widget_get_frame_clock(widget);
    if (clock == nullptr) return false;
    bool painted = false;
    const auto handler = platform::ScopedSignalHandler::connect(
        clock, "after-paint", G_CALLBACK(+[](bool* flag) { *flag = true; }), &painted, G_CONNECT_SWAPPED);
    gtk_widget_queue_draw(widget);
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!painted && std::chrono::steady_clock::now() < end) g_main_context_iteration(nullptr, TRUE);
    return painted;
}

} // namespace tolm::test
