// The start-up benchmark's baselines: a bare WebKitGTK window, sized like the
// program's, that loads a reading page from a file and reports its
// load-finished and its settling the way the program's start-up probe does.
//
//   tolm_bare_page_window --write-page DOCUMENT.md PAGE.html [--static]
//       writes the page the reading view makes for DOCUMENT.md; with
//       --static, the same page without its scripts
//   tolm_bare_page_window PAGE.html IMAGE_FOLDER
//       shows it, prints "first-page-loaded <monotonic µs>" and
//       "first-page-still <monotonic µs>" and exits
//
// The view uses the reading views' web context, so the page's scripts,
// styles and images come through the same asset scheme.

#include "BenchmarkInput.hpp"
#include "Platform/BundleResources.hpp"
#include "Platform/ScopedSignalHandler.hpp"
#include "Reader/AssetScheme.hpp"
#include "Reader/Gtk/AssetSchemeHandler.hpp"
#include "Reader/Gtk/StartupProbe.hpp"
#include "Reader/PageShell.hpp"
#include "Rendering/HTMLRenderer.hpp"

#include <gtk/gtk.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <string>

namespace {

using namespace tolm;

// The page less every line that loads a script.
std::string withoutScripts(const std::string& page)
{
    std::string kept;
    std::size_t start = 0;
    while (start < page.size()) {
        const std::size_t end = std::min(page.find('\n', start), page.size() - 1) + 1;
        const std::string_view line(page.data() + start, end - start);
        if (!line.starts_with("<script ")) {
            kept += line;
        }
        start = end;
    }
    return kept;
}

int writePage(const std::filesystem::path& document, const std::filesystem::path& page, bool staticPage)
{
    const std::filesystem::path root = document.parent_path();
    const std::string body =
        rendering::renderMarkdown(bench::readInputFile(document), document, root, rendering::MarkdownRenderMode::reader)
            .bodyHTML;
    // The program's default reading settings.
    const reader::WebSnapshot snapshot{1, "light", 17, 800, 1.6, "serif", false, root.string()};
    const std::string html = reader::pageHTML(body, snapshot, "en", platform::readerStylesheet());
    std::ofstream(page, std::ios::binary) << (staticPage ? withoutScripts(html) : html);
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
    const auto loaded = platform::ScopedSignalHandler::connect(
        view, "load-changed", G_CALLBACK(+[](WebKitWebView* shown, WebKitLoadEvent event, gpointer mainLoop) {
            if (event == WEBKIT_LOAD_FINISHED) {
                reader::startupProbe::reportLoadedAndStill(
                    shown, [mainLoop] { g_main_loop_quit(static_cast<GMainLoop*>(mainLoop)); });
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
    if ((argc == 4 || (argc == 5 && std::string(argv[4]) == "--static")) && std::string(argv[1]) == "--write-page") {
        return writePage(argv[2], argv[3], argc == 5);
    }
    if (argc == 3) {
        return showPage(argv[1], argv[2]);
    }
    std::cerr << "usage: tolm_bare_page_window --write-page DOCUMENT.md PAGE.html [--static] | PAGE.html IMAGE_FOLDER\n";
    return 2;
}
