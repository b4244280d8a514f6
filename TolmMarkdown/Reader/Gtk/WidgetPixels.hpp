#pragma once

#include <gtk/gtk.h>

#include <cstdint>
#include <vector>

namespace tolm::reader {

// What `widget` draws now within `area` (in its own coordinates), as
// premultiplied BGRA pixels, each pixel's alpha its highest byte; nothing
// when it has no size, no window or nothing to draw.
std::vector<std::uint32_t> widgetPixels(GtkWidget* widget, const graphene_rect_t& area);

} // namespace tolm::reader
