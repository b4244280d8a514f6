// The start-up benchmark's baseline: a bare WebKitGTK window, sized like the
// program's, that loads a reading page from a file and reports its
// load-finished the way the program's start-up probe does.
//
//   tolm_bare_page_window --write-page DOCUMENT.md PAGE.html
//       writes the page the reading view makes for DOCUMENT.md
//   tolm_bare_page_window PAGE.html IMAGE_FOLDER
//       shows it, prints "first-page-loaded <monotonic µs>" and exits
//
// The view uses the reading views' web context, so the page's scripts,
// styles and images come through the same asset scheme.

#include "BenchmarkInput.hpp"
#include "Platform/BundleResources.hpp"
#include "Reader/AssetScheme.hpp"
#include "Reader/Gtk/AssetSchemeHandler.hpp"
#include "Reader/PageShell.hpp"
#include "Rendering/HTMLRenderer.hpp"

#include <gtk/gtk.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

namespace {

using namespace tolm;

int writePage(const std::filesystem::path& document, const std::filesystem::path& page)
{
    const std::filesystem::path root = document.parent_path();
    const std::string body =
        rendering::renderMarkdown(bench::readInputFile(document), document, root, rendering::MarkdownRenderMode::reader)
            .bodyHTML;
    // The program's default reading settings.
    const reader::WebSnapshot snapshot{1, "light", 17, 800, 1.6, "serif", false, root.string()};
    std::ofstream(page, std::ios::binary) << reader::pageHTML(body, snapshot, "en", platform::readerStylesheet());
    return 0;
}

int showPage(const std::filesystem::path& page, const std::filesystem::path& imageRoot)
{
    if (!gtk_init_check()) {
        std::cerr << "no display\n";
        return 1;
    }
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    GtkWidget* window = gtk_window_new();
    gtk_window_set_default_size(GTK_WINDOW(window), 1280, 820);
    auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", reader::readingWebContext(), nullptr));
    g_signal_connect(view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer mainLoop) {
                         if (event == WEBKIT_LOAD_FINISHED) {
                             std::printf("first-page-loaded %" G_GINT64_FORMAT "\n", g_get_monotonic_time());
                             std::fflush(stdout);
                             g_main_loop_quit(static_cast<GMainLoop*>(mainLoop));
                         }
                     }),
                     loop);
    gtk_window_set_child(GTK_WINDOW(window), GTK_WIDGET(view));
    gtk_window_present(GTK_WINDOW(window));
    reader::authorizeImageRoot(view, imageRoot);
    const std::string html = bench::readInputFile(page);
    webkit_web_view_load_html(view, html.c_str(), std::string(reader::kPageBaseURI).c_str());
    g_main_loop_run(loop);
    gtk_window_destroy(GTK_WINDOW(window));
    g_main_loop_unref(loop);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::string(argv[1]) == "--write-page") {
        return writePage(argv[2], argv[3]);
    }
    if (argc == 3) {
        return showPage(argv[1], argv[2]);
    }
    std::cerr << "usage: tolm_bare_page_window --write-page DOCUMENT.md PAGE.html | PAGE.html IMAGE_FOLDER\n";
    return 2;
}
