// Typing into a large document: the time from a key press to the restyled
// text, and the longest the main loop is held while typing. Ours (spans off
// the main thread, only changed runs restyled) beside GtkSourceView's own
// Markdown highlighting of the same text, in one run. "smoke" types a few
// keys into the first 8 KB of each: the test suite's check that it runs.

#include "Platform/GObjectPtr.hpp"
#include "Platform/ScopedSignalHandler.hpp"
#include "SourceEditor/Gtk/MarkdownSourceView.hpp"

#include "BenchmarkInput.hpp"

#include <gtksourceview/gtksource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::duration<double, std::milli>;

// Fewer in a smoke run.
int keyCount = 60;
// A fast typist: one key every 60 ms.
constexpr auto kKeyInterval = std::chrono::milliseconds(60);

struct Figures {
    // Key press to the return of the key's handling, which restyles the
    // changed block in ours.
    std::vector<double> handling;
    // Key press to the highlighting of the whole text (ours) or of the
    // changed region (GtkSourceView's, which highlights lazily).
    std::vector<double> latencies;
    double longestStall = 0;
};

double percentile(std::vector<double> values, double fraction)
{
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<std::size_t>(fraction * static_cast<double>(values.size())))];
}

// Runs one main-loop dispatch at a time, noting the longest, until the
// condition holds or the deadline passes.
bool spin(const std::function<bool()>& done, Clock::time_point deadline, double& longestStall)
{
    while (!done()) {
        if (Clock::now() > deadline) {
            return false;
        }
        const auto start = Clock::now();
        if (g_main_context_iteration(nullptr, FALSE)) {
            longestStall = std::max(longestStall, Milliseconds(Clock::now() - start).count());
        }
    }
    return true;
}

// Somewhere in the middle: the start of a paragraph's second word.
int typingOffset(const std::string& text)
{
    std::size_t at = text.find("\n\n", text.size() / 2);
    while (at != std::string::npos && !(at + 2 < text.size() && std::isalpha(static_cast<unsigned char>(text[at + 2])))) {
        at = text.find("\n\n", at + 2);
    }
    const std::size_t space = at == std::string::npos ? text.size() / 2 : text.find(' ', at + 2);
    return static_cast<int>(g_utf8_strlen(text.data(), static_cast<gssize>(space == std::string::npos ? at : space + 1)));
}

GtkWidget* present(GtkWidget* child)
{
    GtkWidget* window = gtk_window_new();
    gtk_window_set_default_size(GTK_WINDOW(window), 900, 1000);
    gtk_window_set_child(GTK_WINDOW(window), child);
    gtk_window_present(GTK_WINDOW(window));
    return window;
}

void placeCaret(GtkTextView* view, int offset)
{
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(view);
    GtkTextIter at;
    gtk_text_buffer_get_iter_at_offset(buffer, &at, offset);
    gtk_text_buffer_place_cursor(buffer, &at);
    gtk_text_view_scroll_to_mark(view, gtk_text_buffer_get_insert(buffer), 0.0, TRUE, 0.0, 0.5);
}

// Types keyCount letters at the caret, one every kKeyInterval; `restyled`
// tells when the text shows the newest key's styling.
Figures type(GtkTextView* view, const std::function<void()>& keyTyped, const std::function<bool()>& restyled,
             bool waitForEachKey)
{
    Figures figures;
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(view);
    for (int key = 0; key < keyCount; ++key) {
        const auto pressed = Clock::now();
        keyTyped();
        gtk_text_buffer_insert_interactive_at_cursor(buffer, key % 5 == 4 ? " " : "a", 1, TRUE);
        const double handled = Milliseconds(Clock::now() - pressed).count();
        figures.handling.push_back(handled);
        figures.longestStall = std::max(figures.longestStall, handled);
        if (waitForEachKey) {
            if (spin(restyled, pressed + std::chrono::seconds(10), figures.longestStall)) {
                figures.latencies.push_back(Milliseconds(Clock::now() - pressed).count());
            }
        }
        spin([] { return false; }, pressed + kKeyInterval, figures.longestStall);
    }
    spin(restyled, Clock::now() + std::chrono::seconds(30), figures.longestStall);
    return figures;
}

void report(const char* name, const char* size, const Figures& figures)
{
    const auto maximum = [](const std::vector<double>& values) {
        return values.empty() ? 0.0 : *std::max_element(values.begin(), values.end());
    };
    std::printf("%-28s %-7s %8.1f %8.1f %8.1f %9.1f %9.1f %9.1f %8.1f\n", name, size,
                percentile(figures.handling, 0.5), percentile(figures.handling, 0.95), maximum(figures.handling),
                percentile(figures.latencies, 0.5), percentile(figures.latencies, 0.95), maximum(figures.latencies),
                figures.longestStall);
}

void measureOurs(const std::string& text, const char* size, bool waitForEachKey)
{
    tolm::editor::MarkdownSourceView source;
    // The editor's binding takes the whole text on every change.
    std::size_t received = 0;
    source.signalTextChanged().connect([&](const std::string& changed) { received += changed.size(); });
    GtkWidget* window = present(source.widget());
    source.setText(text);
    double ignored = 0;
    spin([&] { return source.isStyled(); }, Clock::now() + std::chrono::seconds(60), ignored);
    placeCaret(GTK_TEXT_VIEW(source.textView()), typingOffset(text));
    spin([] { return false; }, Clock::now() + std::chrono::milliseconds(300), ignored);
    const Figures figures = type(GTK_TEXT_VIEW(source.textView()), [] {}, [&] { return source.isStyled(); }, waitForEachKey);
    report("spans (ours)", size, figures);
    gtk_window_destroy(GTK_WINDOW(window));
}

void measureGtkSourceView(const std::string& text, const char* size, bool waitForEachKey)
{
    const tolm::platform::GObjectPtr<GtkSourceBuffer> held(gtk_source_buffer_new_with_language(
        gtk_source_language_manager_get_language(gtk_source_language_manager_get_default(), "markdown")));
    GtkSourceBuffer* buffer = held.get();
    gtk_source_buffer_set_style_scheme(
        buffer, gtk_source_style_scheme_manager_get_scheme(gtk_source_style_scheme_manager_get_default(), "Adwaita"));
    GtkWidget* view = gtk_source_view_new_with_buffer(buffer);
    GtkWidget* scrolled = gtk_scrolled_window_new();
    gtk_scrolled_window_set_child(GTK_SCROLLED_WINDOW(scrolled), view);
    gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(view), GTK_WRAP_WORD_CHAR);
    GtkWidget* window = present(scrolled);
    gtk_text_buffer_set_text(GTK_TEXT_BUFFER(buffer), text.data(), static_cast<int>(text.size()));
    bool highlighted = false;
    const auto watch = tolm::platform::ScopedSignalHandler::connect(
        buffer, "highlight-updated",
        G_CALLBACK(+[](GtkSourceBuffer*, GtkTextIter*, GtkTextIter*, bool* flag) { *flag = true; }), &highlighted);
    double ignored = 0;
    placeCaret(GTK_TEXT_VIEW(view), typingOffset(text));
    spin([] { return false; }, Clock::now() + std::chrono::milliseconds(500), ignored);
    const Figures figures = type(GTK_TEXT_VIEW(view), [&] { highlighted = false; }, [&] { return highlighted; },
                                 waitForEachKey);
    report("GtkSourceView markdown", size, figures);
    gtk_window_destroy(GTK_WINDOW(window));
}

} // namespace

int main(int argc, char** argv)
{
    const bool smoke = argc == 3 && std::string_view(argv[2]) == "smoke";
    if (argc != 2 && !smoke) {
        std::fprintf(stderr, "usage: %s INPUTS (with slice.md and document.md) [smoke]\n", argv[0]);
        return 2;
    }
    if (!gtk_init_check()) {
        std::fprintf(stderr, "no display\n");
        return 1;
    }
    gtk_source_init();
    std::string slice = tolm::bench::readInputFile(std::string(argv[1]) + "/slice.md");
    std::string document = tolm::bench::readInputFile(std::string(argv[1]) + "/document.md");
    if (smoke) {
        keyCount = 5;
        for (std::string* text : {&slice, &document}) {
            text->resize(text->rfind("\n\n", 8 * 1024) + 1);
        }
    }
    std::printf(
        "%d keys, one every %lld ms, all times in ms.\n"
        "key: key press to the end of its handling (ours restyles the changed block there)\n"
        "styled: key press to the whole text restyled (ours) or the changed region highlighted (GtkSourceView)\n"
        "stall: longest main-loop dispatch while typing\n",
        keyCount, static_cast<long long>(kKeyInterval.count()));
    std::printf("%-28s %-7s %8s %8s %8s %9s %9s %9s %8s\n", "highlighting", "text", "key p50", "key p95", "key max",
                "styled50", "styled95", "styledmx", "stall");
    measureOurs(slice, "200 KB", true);
    measureGtkSourceView(slice, "200 KB", true);
    measureOurs(document, "2 MB", false);
    measureGtkSourceView(document, "2 MB", false);
    return 0;
}
