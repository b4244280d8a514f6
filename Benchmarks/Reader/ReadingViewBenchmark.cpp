// Loads rendered documents into the reading view until its page is ready,
// and the same page into a bare WebKit view until it has loaded, in one run;
// then times a font-size change applied by script, up to the next layout;
// each change of the page's look up to the page drawn again; and the diagrams
// in view drawn on a page just loaded.

#include "BenchmarkInput.hpp"
#include "Reader/Gtk/AssetSchemeHandler.hpp"
#include "Reader/Gtk/ReadingWebView.hpp"
#include "Reader/PageShell.hpp"
#include "Platform/BundleResources.hpp"
#include "Rendering/HTMLRenderer.hpp"

#include <benchmark/benchmark.h>
#include <gtk/gtk.h>
#include <gtkmm/init.h>

#include <chrono>
#include <cstdlib>
#include <iostream>

namespace {

using Clock = std::chrono::steady_clock;
using namespace tolm;
using namespace tolm::reader;
using namespace tolm::rendering;

class QuietEnvironment : public ReadingViewEnvironment {
public:
    std::optional<std::string> shownDocumentPath() const override { return std::nullopt; }
    void openInBrowser(const std::string&) override {}
    void recordCodeCopied() override {}
};

void spinUntil(const std::function<bool()>& done)
{
    const auto limit = Clock::now() + std::chrono::minutes(10);
    while (!done()) {
        if (Clock::now() > limit) {
            std::cerr << "gave up waiting for the page\n";
            std::exit(1);
        }
        g_main_context_iteration(nullptr, TRUE);
    }
}

struct Page {
    std::string name;
    std::string body;
};

struct Views {
    QuietEnvironment environment;
    std::unique_ptr<ReadingWebView> reading;
    WebKitWebView* bare = nullptr;
    bool bareFinished = false;
    std::int64_t generation = 0;
    std::filesystem::path root;
};

Views* views = nullptr;

ReadingPageRequest requestFor(const Page& page, double fontSize)
{
    ReadingPageRequest request;
    request.snapshot = {++views->generation, "light", fontSize, 800, 1.6, "serif", false, views->root.string()};
    request.html = pageHTML(page.body, request.snapshot, "en", platform::readerStylesheet());
    return request;
}

void readingView(benchmark::State& state, const Page& page)
{
    for (auto _ : state) {
        ReadingPageRequest request = requestFor(page, 17);
        const auto start = Clock::now();
        views->reading->update(std::move(request));
        spinUntil([] { return views->reading->coordinator().state() == ReadingPageCoordinator::PageState::ready; });
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    state.counters["bytes"] = static_cast<double>(page.body.size());
}

void bareView(benchmark::State& state, const Page& page)
{
    for (auto _ : state) {
        const std::string html = requestFor(page, 17).html;
        views->bareFinished = false;
        const auto start = Clock::now();
        webkit_web_view_load_html(views->bare, html.c_str(), "tolmmarkdown-asset://document/");
        spinUntil([] { return views->bareFinished; });
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    state.counters["bytes"] = static_cast<double>(page.body.size());
}

// Evaluates `script` in the reading page and waits for its answer; true when it was the boolean true.
bool evaluateInPage(const char* script)
{
    struct Answer {
        bool done = false;
        bool yes = false;
    } answer;
    webkit_web_view_evaluate_javascript(
        views->reading->webView(), script, -1, nullptr, nullptr, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            auto* reply = static_cast<Answer*>(data);
            if (JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, nullptr)) {
                reply->yes = jsc_value_is_boolean(value) && jsc_value_to_boolean(value);
                g_object_unref(value);
            }
            reply->done = true;
        },
        &answer);
    spinUntil([&] { return answer.done; });
    return answer.yes;
}

// Shows `page` until it is at rest (every diagram drawn); the request that shows it.
ReadingPageRequest showAtRest(const Page& page)
{
    ReadingPageRequest request = requestFor(page, 17);
    views->reading->update(request);
    spinUntil([] { return views->reading->coordinator().state() == ReadingPageCoordinator::PageState::ready; });
    spinUntil([] { return evaluateInPage("!document.querySelector('.mermaid:not(.rendered):not(.failed)')"); });
    return request;
}

// Waits until `view` has drawn two frames since now: the page on screen.
void waitForFrames(WebKitWebView* view)
{
    bool drawn = false;
    webkit_web_view_call_async_javascript_function(
        view, "await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))); return true;", -1,
        nullptr, nullptr, nullptr, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer flag) {
            if (JSCValue* value =
                    webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, nullptr)) {
                g_object_unref(value);
            }
            *static_cast<bool*>(flag) = true;
        },
        &drawn);
    spinUntil([&] { return drawn; });
}

// `probe` is evaluated right after the style call, so its answer comes after the style is applied:
// "0" times the style call alone, "document.body.offsetHeight" also the layout it causes.
void styleChange(benchmark::State& state, const Page& page, const char* probe)
{
    ReadingPageRequest request = showAtRest(page);
    const std::string pageID = views->reading->coordinator().pageID();
    double size = 17;
    for (auto _ : state) {
        size = size == 17 ? 19 : 17;
        request.snapshot.fontSize = size;
        bool laidOut = false;
        const auto start = Clock::now();
        views->reading->update(request);
        webkit_web_view_evaluate_javascript(
            views->reading->webView(), probe, -1, nullptr, nullptr, nullptr,
            [](GObject* source, GAsyncResult* result, gpointer flag) {
                if (JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, nullptr)) {
                    g_object_unref(value);
                }
                *static_cast<bool*>(flag) = true;
            },
            &laidOut);
        spinUntil([&] { return laidOut; });
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    if (views->reading->coordinator().pageID() != pageID) {
        state.SkipWithError("the style change reloaded the page");
    }
}

// One setting of the page's look, switched between two values.
struct LookChange {
    const char* name;
    void (*toggle)(WebSnapshot& look);
};

constexpr LookChange kLookChanges[] = {
    {"FontSize", [](WebSnapshot& look) { look.fontSize = look.fontSize == 17 ? 19 : 17; }},
    {"LineHeight", [](WebSnapshot& look) { look.lineHeight = look.lineHeight == 1.6 ? 1.8 : 1.6; }},
    {"Width", [](WebSnapshot& look) { look.width = look.width == 800 ? 680 : 800; }},
    {"Typeface", [](WebSnapshot& look) { look.typeface = look.typeface == "serif" ? "sans" : "serif"; }},
};

// From the change handed to the view until the page is drawn with it, on a page
// at rest scrolled to its middle.
void lookRedrawn(benchmark::State& state, const Page& page, LookChange change)
{
    ReadingPageRequest request = showAtRest(page);
    evaluateInPage("window.scrollTo(0, document.documentElement.scrollHeight / 2); true");
    waitForFrames(views->reading->webView());
    for (auto _ : state) {
        change.toggle(request.snapshot);
        const auto start = Clock::now();
        views->reading->update(request);
        waitForFrames(views->reading->webView());
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
}

// A page loaded and at once taken to a diagram in its middle, as a reader
// coming back to where they were: from the page ready until the diagrams in
// view are drawn.
void diagramsInView(benchmark::State& state, const Page& page)
{
    for (auto _ : state) {
        views->reading->update(requestFor(page, 17));
        spinUntil([] { return views->reading->coordinator().state() == ReadingPageCoordinator::PageState::ready; });
        const auto start = Clock::now();
        evaluateInPage("(() => { const all = document.querySelectorAll('.mermaid');"
                       " all[Math.floor(all.length / 2)].scrollIntoView(); return true; })()");
        spinUntil([] {
            return evaluateInPage("Array.from(document.querySelectorAll('.mermaid')).filter((d) => {"
                                  " const box = d.getBoundingClientRect();"
                                  " return box.bottom > 0 && box.top < window.innerHeight;"
                                  "}).every((d) => d.matches('.rendered, .failed'))");
        });
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (argc != 2) {
        std::cerr << "usage: tolm_reading_view_benchmark INPUT_FOLDER\n";
        return 2;
    }
    if (!gtk_init_check()) {
        std::cerr << "no display\n";
        return 1;
    }
    // The reading view follows a GTK setting through gtkmm, whose wrappers
    // must be registered first.
    Gtk::init_gtkmm_internals();
    views = new Views;
    views->root = argv[1];
    const std::string document = bench::readInputFile(views->root / "document.md");
    // The first 30 KB, cut at a block boundary.
    const std::string small = document.substr(0, document.rfind("\n\n", 30 * 1024) + 1);
    const auto render = [](const std::string& source) {
        return renderMarkdown(source, views->root / "document.md", views->root, MarkdownRenderMode::reader).bodyHTML;
    };
    const Page pages[] = {{"30KB", render(small)}, {"2MB", render(document)}};

    views->reading = std::make_unique<ReadingWebView>(views->environment, ReadingPageRequest{});
    views->bare = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", readingWebContext(), nullptr));
    g_signal_connect(views->bare, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer) {
                         if (event == WEBKIT_LOAD_FINISHED) {
                             views->bareFinished = true;
                         }
                     }),
                     nullptr);
    for (GtkWidget* child : {views->reading->widget(), GTK_WIDGET(views->bare)}) {
        GtkWidget* window = gtk_window_new();
        gtk_window_set_default_size(GTK_WINDOW(window), 1000, 800);
        gtk_window_set_child(GTK_WINDOW(window), child);
        gtk_window_present(GTK_WINDOW(window));
    }

    // Both web processes started and the page scripts read once before timing.
    views->reading->update(requestFor(pages[0], 17));
    spinUntil([] { return views->reading->coordinator().state() == ReadingPageCoordinator::PageState::ready; });
    webkit_web_view_load_html(views->bare, requestFor(pages[0], 17).html.c_str(), "tolmmarkdown-asset://document/");
    spinUntil([] { return views->bareFinished; });

    for (const Page& page : pages) {
        benchmark::RegisterBenchmark(("ReadingView/" + page.name).c_str(), readingView, page)
            ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(page.name == "2MB" ? 5 : 20);
        benchmark::RegisterBenchmark(("BareWebView/" + page.name).c_str(), bareView, page)
            ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(page.name == "2MB" ? 5 : 20);
    }
    for (const Page& page : pages) {
        benchmark::RegisterBenchmark(("FontSizeByScript/" + page.name).c_str(), styleChange, page, "0")
            ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
        benchmark::RegisterBenchmark(("FontSizeByScriptAndLayout/" + page.name).c_str(), styleChange, page,
                                     "document.body.offsetHeight")
            ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
    }
    for (const Page& page : pages) {
        for (const LookChange& change : kLookChanges) {
            benchmark::RegisterBenchmark(("LookRedrawn/" + std::string(change.name) + "/" + page.name).c_str(),
                                         lookRedrawn, page, change)
                ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
        }
    }
    benchmark::RegisterBenchmark("DiagramsInView/2MB", diagramsInView, pages[1])
        ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
