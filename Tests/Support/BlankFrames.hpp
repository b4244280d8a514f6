#pragma once

#include "Platform/ScopedSignalHandler.hpp"
#include "Reader/Gtk/WidgetPixels.hpp"

#include <gtk/gtk.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace tolm::test {

// Whether `widget` draws one colour (or nothing) now: a blank page. A page of
// text colours far more than one pixel in a thousand. An unmapped widget
// shows nothing, and counts as not blank.
inline bool drawsBlank(GtkWidget* widget)
{
    if (!gtk_widget_get_mapped(widget)) {
        return false;
    }
    const auto whole = GRAPHENE_RECT_INIT(0, 0, static_cast<float>(gtk_widget_get_width(widget)),
                                          static_cast<float>(gtk_widget_get_height(widget)));
    const std::vector<std::uint32_t> pixels = reader::widgetPixels(widget, whole);
    if (pixels.empty()) {
        return true;
    }
    const auto other = std::ranges::count_if(pixels, [&](std::uint32_t pixel) { return pixel != pixels.front(); });
    return other * 1000 < static_cast<std::ptrdiff_t>(pixels.size());
}

// Looks at each frame `window` draws while it lives: how many, and in how
// many `watched()` drew a blank page.
template <typename Watched>
class BlankFrames {
public:
    BlankFrames(GtkWidget* window, Watched watched)
        : watched_(std::move(watched))
        , handler_(platform::ScopedSignalHandler::connect(
              gtk_widget_get_frame_clock(window), "after-paint",
              G_CALLBACK(+[](GdkFrameClock*, gpointer self) { static_cast<BlankFrames*>(self)->sample(); }), this))
    {}
    BlankFrames(const BlankFrames&) = delete;
    BlankFrames& operator=(const BlankFrames&) = delete;

    int frames() const { return frames_; }
    int blank() const { return blank_; }

private:
    void sample()
    {
        ++frames_;
        if (GtkWidget* widget = watched_(); widget != nullptr && drawsBlank(widget)) {
            ++blank_;
        }
    }

    Watched watched_;
    int frames_ = 0;
    int blank_ = 0;
    platform::ScopedSignalHandler handler_;
};

} // namespace tolm::test
