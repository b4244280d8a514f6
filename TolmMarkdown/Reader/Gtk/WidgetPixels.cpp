/*
 * Draws a widget off screen with its own window's renderer and copies the result to memory, going
 * from paintable to snapshot, render node, texture and pixels.
 */
#include "Reader/Gtk/WidgetPixels.hpp"

#include "Platform/GObjectPtr.hpp"

namespace tolm::reader {

std::vector<std::uint32_t> widgetPixels(GtkWidget* widget, const graphene_rect_t& area)
{
    const int width = gtk_widget_get_width(widget);
    const int height = gtk_widget_get_height(widget);
    GtkNative* native = gtk_widget_get_native(widget);
    if (width <= 0 || height <= 0 || native == nullptr || gtk_native_get_renderer(native) == nullptr) {
        return {};
    }
    const platform::GObjectPtr<GdkPaintable> paintable{gtk_widget_paintable_new(widget)};
    const platform::GObjectPtr<GdkPaintable> image{gdk_paintable_get_current_image(paintable.get())};
    GtkSnapshot* snapshot = gtk_snapshot_new();
    gdk_paintable_snapshot(image.get(), snapshot, width, height);
    // This frees the snapshot too. The node is null when nothing was drawn; otherwise it is ours
    // to release.
    GskRenderNode* node = gtk_snapshot_free_to_node(snapshot);
    if (node == nullptr) {
        return {};
    }
    const platform::GObjectPtr<GdkTexture> texture{
        gsk_renderer_render_texture(gtk_native_get_renderer(native), node, &area)};
    gsk_render_node_unref(node);
    // The texture takes its size from `area`, not from the widget, so the buffer must follow the
    // texture.
    const auto columns = static_cast<std::size_t>(gdk_texture_get_width(texture.get()));
    const auto rows = static_cast<std::size_t>(gdk_texture_get_height(texture.get()));
    std::vector<std::uint32_t> pixels(columns * rows);
    // Rows are packed: 100 columns take 400 bytes.
    gdk_texture_download(texture.get(), reinterpret_cast<guchar*>(pixels.data()), columns * 4);
    return pixels;
}

} // namespace tolm::reader
