// Loads rendered documents into the reading view until its page is ready,
// and the same page into a bare WebKit view until it has loaded, in one run;
// switches between two documents until the new page is drawn, beside a bare
// view loading the same pages; times a font-size change applied by script, up
// to the next layout, and each change of the page's look up to the page drawn
// again beside the same change in a bare view; the diagrams in view drawn on a
// page just loaded; and first measures the process tree's memory after one
// document and after a hundred shown one after another. "smoke" takes each
// step once on two small documents: the test suite's check that it runs.

#include "BenchmarkInput.hpp"
#include "InTurn.hpp"
#include "Platform/BundleResources.hpp"
#include "Platform/GObjectPtr.hpp"
#include "Platform/ScopedSignalHandler.hpp"
#include "Reader/Gtk/AssetSchemeHandler.hpp"
#include "Reader/Gtk/ReadingWebView.hpp"
#include "Reader/Gtk/StartupProbe.hpp"
#include "Reader/PageScript.hpp"
#include "Reader/PageShell.hpp"
#include "Rendering/HTMLEscaping.hpp"
#include "Rendering/HTMLRenderer.hpp"

#include <benchmark/benchmark.h>
#include <gtk/gtk.h>
#include <gtkmm/init.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <vector>

#include <unistd.h>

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

// The text less its fenced blocks (code and diagrams) and its math signs.
std::string withoutCodeMathAndDiagrams(const std::string& markdown)
{
    std::string kept;
    bool fenced = false;
    std::size_t start = 0;
    while (start < markdown.size()) {
        const std::size_t end = std::min(markdown.find('\n', start), markdown.size() - 1) + 1;
        std::string line = markdown.substr(start, end - start);
        start = end;
        if (line.starts_with("```")) {
            fenced = !fenced;
        } else if (!fenced) {
            std::erase(line, '$');
            kept += line;
        }
    }
    return kept;
}

struct Page {
    std::string name;
    std::string body;
};

struct Views {
    QuietEnvironment environment;
    std::unique_ptr<ReadingWebView> reading;
    WebKitWebView* bare = nullptr;
    platform::ScopedSignalHandler bareLoaded;
    bool bareFinished = false;
    std::int64_t generation = 0;
    std::filesystem::path root;
};

Views* views = nullptr;

ReadingPageRequest requestFor(const Page& page, double fontSize)
{
    ReadingPageRequest request;
    request.snapshot = {++views->generation, "light", fontSize, 800, 1.6, "serif", false, views->root.string()};
    request.bodyHTML = page.body;
    return request;
}

// The page a bare view loads: the reading view's own page of `page`.
std::string barePageHTML(const Page& page)
{
    return pageHTML(page.body, requestFor(page, 17).snapshot, "en", platform::readerStylesheet());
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
        const std::string html = barePageHTML(page);
        views->bareFinished = false;
        const auto start = Clock::now();
        webkit_web_view_load_html(views->bare, html.c_str(), "tolmmarkdown-asset://document/");
        spinUntil([] { return views->bareFinished; });
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    state.counters["bytes"] = static_cast<double>(page.body.size());
}

// Waits until `view` has drawn two frames since now: the page on screen.
void waitForFrames(WebKitWebView* view)
{
    bool drawn = false;
    webkit_web_view_call_async_javascript_function(
        view, "await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))); return true;", -1,
        nullptr, nullptr, nullptr, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer flag) {
            // Only the answer's arrival matters; its value is dropped at once.
            const platform::GObjectPtr<JSCValue> value{
                webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, nullptr)};
            *static_cast<bool*>(flag) = true;
        },
        &drawn);
    spinUntil([&] { return drawn; });
}

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Shows `page` in the reading view until it is ready and drawn.
double readingSwitch(const Page& page)
{
    ReadingPageRequest request = requestFor(page, 17);
    const auto start = Clock::now();
    views->reading->update(std::move(request));
    spinUntil([] { return views->reading->coordinator().state() == ReadingPageCoordinator::PageState::ready; });
    waitForFrames(views->reading->webView());
    return millisecondsSince(start);
}

// Loads the same page into the bare view until it has loaded and is drawn.
double bareSwitch(const Page& page)
{
    const std::string html = barePageHTML(page);
    views->bareFinished = false;
    const auto start = Clock::now();
    webkit_web_view_load_html(views->bare, html.c_str(), "tolmmarkdown-asset://document/");
    spinUntil([] { return views->bareFinished; });
    waitForFrames(views->bare);
    return millisecondsSince(start);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Two documents shown in turn, as a reader choosing one after the other, in
// the reading view and in the bare view, rounds interleaved.
void documentSwitches(const std::string& name, const Page& first, const Page& second, int rounds)
{
    std::vector<double> reading;
    std::vector<double> bare;
    for (int round = 0; round < rounds; ++round) {
        const Page& page = round % 2 == 0 ? first : second;
        if (round % 4 < 2) {
            reading.push_back(readingSwitch(page));
            bare.push_back(bareSwitch(page));
        } else {
            bare.push_back(bareSwitch(page));
            reading.push_back(readingSwitch(page));
        }
    }
    double load = 0;
    getloadavg(&load, 1);
    std::cout << "Document switch, " << name << " (medians of " << rounds << " interleaved rounds, load " << load
              << "): reading view " << median(reading) << " ms, bare view " << median(bare) << " ms, ratio "
              << median(reading) / median(bare) << "; slowest: reading view "
              << *std::max_element(reading.begin(), reading.end()) << " ms, bare view "
              << *std::max_element(bare.begin(), bare.end()) << " ms" << std::endl;
    // The two documents can draw at different speeds, so that the medians
    // above fall between them: each one's own medians show which.
    for (const int which : {0, 1}) {
        std::vector<double> readingOfIt;
        std::vector<double> bareOfIt;
        for (std::size_t round = which; round < reading.size(); round += 2) {
            readingOfIt.push_back(reading[round]);
            bareOfIt.push_back(bare[round]);
        }
        std::cout << "  " << (which == 0 ? "first" : "second") << " document: reading view " << median(readingOfIt)
                  << " ms, bare view " << median(bareOfIt) << " ms, ratio " << median(readingOfIt) / median(bareOfIt)
                  << std::endl;
    }
}

// Every tenth switch goes into a new web process, started while the reader
// reads the tenth document: these switches after that process is up, beside
// the bare view loading the same page in its own process.
void switchesIntoANewProcess(const Page& first, const Page& second, int rounds)
{
    std::vector<double> reading;
    std::vector<double> bare;
    int shown = 0;
    const auto next = [&]() -> const Page& { return ++shown % 2 == 0 ? first : second; };
    // Up to the first switch into a new process, where the count starts.
    for (WebKitWebView* before = views->reading->webView(); views->reading->webView() == before;) {
        readingSwitch(next());
    }
    while (static_cast<int>(reading.size()) < rounds) {
        for (int article = 2; article <= 10; ++article) {
            readingSwitch(next());
        }
        spinUntil([] { return views->reading->nextWebProcess() == ReadingWebView::NextWebProcess::ready; });
        const Page& page = next();
        WebKitWebView* before = views->reading->webView();
        reading.push_back(readingSwitch(page));
        if (views->reading->webView() == before) {
            std::cerr << "the eleventh article stayed in its web process\n";
            std::exit(1);
        }
        bare.push_back(bareSwitch(page));
    }
    double load = 0;
    getloadavg(&load, 1);
    std::cout << "Document switch into a new web process, 30 KB plain (medians of " << rounds << " rounds, load "
              << load << "): reading view " << median(reading) << " ms, bare view " << median(bare)
              << " ms; slowest: reading view " << *std::max_element(reading.begin(), reading.end()) << " ms"
              << std::endl;
}

// The resident memory of this process and every process under it, in MB.
double treeMegabytes(pid_t pid)
{
    double kilobytes = 0;
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmRSS:")) {
            kilobytes = std::stod(line.substr(6));
        }
    }
    std::ifstream children("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
    for (pid_t child = 0; children >> child;) {
        kilobytes += treeMegabytes(child) * 1024;
    }
    return kilobytes / 1024;
}

// Evaluates `script` in `view`'s page and waits for its answer as text.
std::string textIn(WebKitWebView* view, const std::string& script)
{
    struct Answer {
        bool done = false;
        std::string text;
    } answer;
    webkit_web_view_evaluate_javascript(
        view, script.c_str(), -1, nullptr, nullptr, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            auto* reply = static_cast<Answer*>(data);
            const platform::GObjectPtr<JSCValue> value{
                webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, nullptr)};
            if (value && jsc_value_is_string(value.get())) {
                char* text = jsc_value_to_string(value.get());
                reply->text = text;
                g_free(text);
            }
            reply->done = true;
        },
        &answer);
    spinUntil([&] { return answer.done; });
    return answer.text;
}

// A field of /proc/PID/FILE in MB ("VmRSS" of status, "Anonymous" of smaps_rollup).
int procMegabytes(pid_t pid, const char* file, std::string_view field)
{
    std::ifstream text("/proc/" + std::to_string(pid) + "/" + file);
    for (std::string line; std::getline(text, line);) {
        if (line.starts_with(field) && line.size() > field.size() && line[field.size()] == ':') {
            return std::stoi(line.substr(field.size() + 1)) / 1024;
        }
    }
    return 0;
}

// Each process under `pid` (not the tree's wrappers) with its resident and anonymous memory.
void printProcesses(pid_t pid)
{
    std::ifstream name("/proc/" + std::to_string(pid) + "/comm");
    std::string comm;
    std::getline(name, comm);
    if (comm != "bwrap") {
        std::cout << " " << comm << " " << procMegabytes(pid, "status", "VmRSS") << "/"
                  << procMegabytes(pid, "smaps_rollup", "Anonymous") << " MB;";
    }
    std::ifstream children("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
    for (pid_t child = 0; children >> child;) {
        printProcesses(child);
    }
}

// Each process of the tree with its resident and anonymous memory, and what
// the page holds: elements in the document and in the article, style
// elements, pictures outside the article, globals, the body's children.
void printMemoryDetail(int documents)
{
    std::cout << "  after " << documents << " (resident/anonymous):";
    printProcesses(getpid());
    std::cout << " page: "
              << textIn(
                     views->reading->webView(),
                     "(() => { const all = document.getElementsByTagName('*').length;"
                     " const article = document.getElementById('content');"
                     " const inArticle = article ? article.getElementsByTagName('*').length : 0;"
                     " const outside = Array.from(document.body.children).filter((e) => e !== article)"
                     "   .map((e) => e.tagName + (e.id ? '#' + e.id : '') + (e.className ? '.' + e.className : ''));"
                     " return 'elements ' + all + ', in article ' + inArticle + ', styles '"
                     "   + document.getElementsByTagName('style').length + ', svgs outside article '"
                     "   + (document.getElementsByTagName('svg').length - (article ? "
                     "article.getElementsByTagName('svg').length : 0))"
                     "   + ', globals ' + Object.keys(window).length + ', body children: ' + outside.join(' '); })()")
              << std::endl;
}

// `count` different 30 KB documents, each shown until drawn; the tree's
// memory after the first and after the last, once WebKit has had `settleFor`
// to release what the earlier pages left, and the highest on the way. With
// `detail`, each process and what the page holds every 20 documents.
void memoryAfterDocuments(const std::string& document, bool detail, int count, Clock::duration settleFor)
{
    const auto settle = [settleFor] {
        const auto until = Clock::now() + settleFor;
        while (Clock::now() < until) {
            g_main_context_iteration(nullptr, FALSE);
            g_usleep(10000);
        }
    };
    const auto show = [&](int number) {
        const std::size_t from = document.find("\n\n", (document.size() - 40 * 1024) * number / 100) + 2;
        const std::string source = document.substr(from, document.rfind("\n\n", from + 30 * 1024) + 1 - from);
        const Page page{
            "", renderMarkdown(source, views->root / "document.md", views->root, MarkdownRenderMode::reader).bodyHTML};
        views->reading->update(requestFor(page, 17));
        spinUntil([] { return views->reading->coordinator().state() == ReadingPageCoordinator::PageState::ready; });
        waitForFrames(views->reading->webView());
    };
    show(0);
    settle();
    const double first = treeMegabytes(getpid());
    if (detail) {
        printMemoryDetail(1);
    }
    // The highest right after a document (not settled): a figure taken only
    // at the end would miss memory that comes and goes in between.
    double highest = first;
    for (int number = 1; number < count; ++number) {
        show(number);
        highest = std::max(highest, treeMegabytes(getpid()));
        if (detail && (number + 1) % 20 == 0) {
            printMemoryDetail(number + 1);
        }
    }
    settle();
    const double last = treeMegabytes(getpid());
    double load = 0;
    getloadavg(&load, 1);
    std::cout << "Memory of the process tree (resident, load " << load << "): after 1 document "
              << static_cast<int>(first) << " MB, after " << count << " documents " << static_cast<int>(last)
              << " MB, ratio " << last / first << "; highest right after a document " << static_cast<int>(highest)
              << " MB, ratio " << highest / first << std::endl;
    if (detail) {
        // The last document in a new page (another theme loads a new shell):
        // what a fresh page gives back of what the replaced articles left.
        ReadingPageRequest request = views->reading->coordinator().request();
        request.snapshot.theme = "dark";
        views->reading->update(request);
        spinUntil([] { return views->reading->coordinator().state() == ReadingPageCoordinator::PageState::ready; });
        waitForFrames(views->reading->webView());
        settle();
        std::cout << "  the last document in a new page: tree " << static_cast<int>(treeMegabytes(getpid())) << " MB"
                  << std::endl;
        printMemoryDetail(count);
    }
}

// Evaluates `script` in `view`'s page and waits for its answer; true when it was the boolean true.
bool evaluateIn(WebKitWebView* view, const std::string& script)
{
    struct Answer {
        bool done = false;
        bool yes = false;
    } answer;
    webkit_web_view_evaluate_javascript(
        view, script.c_str(), -1, nullptr, nullptr, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            auto* reply = static_cast<Answer*>(data);
            const platform::GObjectPtr<JSCValue> value{
                webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, nullptr)};
            reply->yes = value && jsc_value_is_boolean(value.get()) && jsc_value_to_boolean(value.get());
            reply->done = true;
        },
        &answer);
    spinUntil([&] { return answer.done; });
    return answer.yes;
}

bool evaluateInPage(const std::string& script)
{
    return evaluateIn(views->reading->webView(), script);
}

// Waits until `condition` holds in `view`'s page, looking once a frame: a
// look right after the last would keep the page busy answering, each one
// laying out a big page, while the work waited for queues behind it.
void waitIn(WebKitWebView* view, const std::string& condition)
{
    const std::string script =
        "await new Promise((r) => requestAnimationFrame(r)); return !!(" + condition + ");";
    spinUntil([&] {
        struct Answer {
            bool done = false;
            bool yes = false;
        } answer;
        webkit_web_view_call_async_javascript_function(
            view, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
            [](GObject* source, GAsyncResult* result, gpointer data) {
                auto* reply = static_cast<Answer*>(data);
                const platform::GObjectPtr<JSCValue> value{
                    webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, nullptr)};
                reply->yes = value && jsc_value_is_boolean(value.get()) && jsc_value_to_boolean(value.get());
                reply->done = true;
            },
            &answer);
        spinUntil([&] { return answer.done; });
        return answer.yes;
    });
}

void waitInPage(const std::string& condition)
{
    waitIn(views->reading->webView(), condition);
}

// True once every diagram in the view is drawn (or failed): the page as the reader sees it.
constexpr char kDiagramsInViewDrawn[] = "Array.from(document.querySelectorAll('.mermaid')).filter((d) => {"
                                        " const box = d.getBoundingClientRect();"
                                        " return box.bottom > 0 && box.top < window.innerHeight;"
                                        "}).every((d) => d.matches('.rendered, .failed'))";

// Shows `page` until it is ready and the diagrams in view are drawn; the request that shows it.
ReadingPageRequest showAtRest(const Page& page)
{
    ReadingPageRequest request = requestFor(page, 17);
    views->reading->update(request);
    spinUntil([] { return views->reading->coordinator().state() == ReadingPageCoordinator::PageState::ready; });
    spinUntil([] { return evaluateInPage(kDiagramsInViewDrawn); });
    return request;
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
                // Only the answer's arrival matters.
                const platform::GObjectPtr<JSCValue> value{
                    webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, nullptr)};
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

double loadAverage()
{
    double load = 0;
    getloadavg(&load, 1);
    return load;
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

// Each setting of the page's look changed back and forth on `page` scrolled
// to its middle, until the page is drawn with it: in the reading view (the
// change handed to the view) and, as the engine's floor, in the bare view on
// the same page (the same style call evaluated directly); rounds interleaved.
void lookChanges(const Page& page, int rounds)
{
    ReadingPageRequest request = showAtRest(page);
    const std::string bare = barePageHTML(page);
    views->bareFinished = false;
    webkit_web_view_load_html(views->bare, bare.c_str(), "tolmmarkdown-asset://document/");
    spinUntil([] { return views->bareFinished; });
    spinUntil([] { return evaluateIn(views->bare, kDiagramsInViewDrawn); });
    const std::string middle = "window.scrollTo(0, document.documentElement.scrollHeight / 2); true";
    for (WebKitWebView* view : {views->reading->webView(), views->bare}) {
        evaluateIn(view, middle);
        waitForFrames(view);
    }
    for (const LookChange& change : kLookChanges) {
        std::vector<double> reading;
        std::vector<double> reference;
        WebSnapshot bareLook = request.snapshot;
        for (int round = 0; round < rounds; ++round) {
            const auto ours = [&] {
                change.toggle(request.snapshot);
                const auto start = Clock::now();
                views->reading->update(request);
                waitForFrames(views->reading->webView());
                reading.push_back(millisecondsSince(start));
            };
            const auto engine = [&] {
                change.toggle(bareLook);
                const auto start = Clock::now();
                webkit_web_view_evaluate_javascript(views->bare, pageScript::setStyle(bareLook.style()).c_str(), -1,
                                                    nullptr, nullptr, nullptr, nullptr, nullptr);
                waitForFrames(views->bare);
                reference.push_back(millisecondsSince(start));
            };
            bench::inTurn(round, ours, engine);
        }
        const double load = loadAverage();
        std::cout << "Look redrawn, " << change.name << ", " << page.name << " (medians of " << rounds
                  << " interleaved rounds, load " << load << "): reading view " << median(reading) << " ms, bare view "
                  << median(reference) << " ms, ratio " << median(reading) / median(reference) << std::endl;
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
        spinUntil([] { return evaluateInPage(kDiagramsInViewDrawn); });
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
}

// Waits until the page in `view` holds still as the start-up probe sees it:
// nothing in view changed for three frames and no diagram in view waits.
void waitUntilStill(WebKitWebView* view)
{
    bool still = false;
    startupProbe::reportLoadedAndStill(view, [&] { still = true; });
    spinUntil([&] { return still; });
}

// The static page a bare view shows for `page`: its shell, style and article
// without any script, as a page the engine only lays out and draws.
std::string staticPageHTML(const Page& page, const std::string& theme)
{
    WebSnapshot look = requestFor(page, 17).snapshot;
    look.theme = theme;
    std::string html = pageHTML(page.body, look, "en", platform::readerStylesheet());
    const std::string articleEnd = "\n</article>\n";
    return html.substr(0, html.rfind(articleEnd) + articleEnd.size()) + "</body>\n</html>";
}

// Takes the reading view's page to its middle diagram, as a reader scrolling
// there; the milliseconds until the first diagram in view is drawn and until
// all in view are.
std::pair<double, double> jumpToMiddleDiagram()
{
    const auto scrolled = Clock::now();
    evaluateInPage("(() => { const all = document.querySelectorAll('.mermaid');"
                   " window.benchmarkTarget = all[Math.floor(all.length / 2)];"
                   " benchmarkTarget.scrollIntoView({block: 'center'}); return true; })()");
    // The diagram the reader went to, drawn or not, is where the wait ends
    // if the page has moved it out of the view.
    waitInPage("benchmarkTarget.matches('.rendered, .failed') ||"
               " Array.from(document.querySelectorAll('.mermaid.rendered')).some((d) => {"
               " const box = d.getBoundingClientRect();"
               " return box.bottom > 0 && box.top < window.innerHeight; })");
    const double first = millisecondsSince(scrolled);
    if (!evaluateInPage("(() => { const box = benchmarkTarget.getBoundingClientRect();"
                        " return box.bottom > 0 && box.top < window.innerHeight; })()")) {
        std::cerr << "the diagram the reader went to has left the view\n";
        std::exit(1);
    }
    waitInPage(kDiagramsInViewDrawn);
    return {first, millisecondsSince(scrolled)};
}

// The engine's floor for a diagram drawn on demand: a bare view of a page
// holding only `source` loads the diagram library and draws it with the
// reading page's settings, from the library asked for to the picture in the
// page, looked at once a frame as the jump is. A view of its own, so that the
// static page's view still replaces the big page each round.
double bareDiagram(WebKitWebView* view, const std::string& source)
{
    const std::string html =
        "<!DOCTYPE html><html><body><pre id=\"diagram\">" + rendering::escapeHTML(source) + "</pre></body></html>";
    webkit_web_view_load_html(view, html.c_str(), "tolmmarkdown-asset://document/");
    // The page before it, drawn, holds the flag.
    waitIn(view, "document.readyState === 'complete' && document.getElementById('diagram') && !window.benchmarkDrawn");
    const auto asked = Clock::now();
    evaluateIn(view,
               "(() => { import('tolmmarkdown-asset://bundle/mermaid.min.js').then(async ({ default: mermaid }) => {"
               " mermaid.initialize({startOnLoad: false, securityLevel: 'sandbox'});"
               " const diagram = document.getElementById('diagram');"
               " const { svg } = await mermaid.render('diagram-svg', diagram.textContent);"
               " diagram.innerHTML = svg; window.benchmarkDrawn = true; }); return true; })()");
    waitIn(view, "window.benchmarkDrawn === true");
    return millisecondsSince(asked);
}

// The big page shown as a new page, as at start-up, in the reading view and
// as the static page in the bare view, rounds interleaved: each until loaded,
// drawn (two frames) and still. Then the reading view is taken to a diagram
// in the page's middle, as a reader scrolling there: until the first diagram
// in view is drawn and until all in view are; beside it the same jump on a
// small page and the diagram's floor in a bare view.
void diagramPage(const Page& page, const Page& around, const std::string& diagramSource, int rounds)
{
    std::vector<double> readingDrawn, readingStill, bareDrawn, bareStill, firstInView, allInView, aroundFirst,
        bareFirst;
    auto* floorView = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", readingWebContext(), nullptr));
    GtkWidget* floorWindow = gtk_window_new();
    gtk_window_set_default_size(GTK_WINDOW(floorWindow), 1000, 800);
    gtk_window_set_child(GTK_WINDOW(floorWindow), GTK_WIDGET(floorView));
    gtk_window_present(GTK_WINDOW(floorWindow));
    for (int round = 0; round < rounds; ++round) {
        // The big page dark and the small one light: the reading view loads
        // each as a new page rather than replacing the article in place.
        const std::string theme = "dark";
        const auto ours = [&] {
            ReadingPageRequest request = requestFor(page, 17);
            request.snapshot.theme = theme;
            const auto start = Clock::now();
            views->reading->update(std::move(request));
            spinUntil([] { return views->reading->coordinator().state() == ReadingPageCoordinator::PageState::ready; });
            waitForFrames(views->reading->webView());
            readingDrawn.push_back(millisecondsSince(start));
            waitUntilStill(views->reading->webView());
            readingStill.push_back(millisecondsSince(start));
            const auto [first, all] = jumpToMiddleDiagram();
            firstInView.push_back(first);
            allInView.push_back(all);
        };
        const auto engine = [&] {
            const std::string html = staticPageHTML(page, theme);
            views->bareFinished = false;
            const auto start = Clock::now();
            webkit_web_view_load_html(views->bare, html.c_str(), "tolmmarkdown-asset://document/");
            spinUntil([] { return views->bareFinished; });
            waitForFrames(views->bare);
            bareDrawn.push_back(millisecondsSince(start));
            waitUntilStill(views->bare);
            bareStill.push_back(millisecondsSince(start));
        };
        // The same kind of jump on a small page, a new page where the diagram
        // library is loaded afresh: the library's own loading and first
        // drawing, which no page goes below.
        const auto small = [&] {
            ReadingPageRequest request = requestFor(around, 17);
            request.snapshot.theme = "light";
            views->reading->update(std::move(request));
            spinUntil([] { return views->reading->coordinator().state() == ReadingPageCoordinator::PageState::ready; });
            waitUntilStill(views->reading->webView());
            aroundFirst.push_back(jumpToMiddleDiagram().first);
        };
        bench::inTurn(round, ours, engine);
        small();
        bareFirst.push_back(bareDiagram(floorView, diagramSource));
        std::cout << "  round " << round + 1 << " (load " << loadAverage() << "): reading view drawn "
                  << readingDrawn.back() << " ms, still " << readingStill.back() << " ms; static page drawn "
                  << bareDrawn.back() << " ms, still " << bareStill.back() << " ms; diagrams in view: first "
                  << firstInView.back() << " ms, all " << allInView.back() << " ms; on the " << around.name
                  << " page: first " << aroundFirst.back() << " ms; one diagram in a bare view: " << bareFirst.back()
                  << " ms" << std::endl;
    }
    std::cout << "Diagram page, " << page.name << " (medians of " << rounds << " interleaved rounds, load "
              << loadAverage() << "): drawn: reading view " << median(readingDrawn) << " ms, static page "
              << median(bareDrawn) << " ms, ratio " << median(readingDrawn) / median(bareDrawn)
              << "; still: reading view " << median(readingStill) << " ms, static page " << median(bareStill)
              << " ms, ratio " << median(readingStill) / median(bareStill)
              << "; a diagram in the middle scrolled to: first drawn " << median(firstInView) << " ms, all in view "
              << median(allInView) << " ms; on the " << around.name << " page first drawn " << median(aroundFirst)
              << " ms; one diagram in a bare view drawn " << median(bareFirst) << " ms" << std::endl;
    gtk_window_destroy(GTK_WINDOW(floorWindow));
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // "memory": only the memory after 100 documents, with each process and
    // what the page holds along the way, and the document switches. "look"
    // alone: only the changes of the page's look, in ROUNDS rounds. "smoke":
    // every step once, on two 30 KB documents. "diagrams": only the 2 MB page
    // loaded and drawn beside its static page, and its diagrams in view, in
    // ROUNDS rounds (5).
    const bool memoryOnly = argc == 3 && std::string_view(argv[2]) == "memory";
    const bool lookOnly = argc >= 3 && std::string(argv[2]) == "look";
    const bool smoke = argc == 3 && std::string_view(argv[2]) == "smoke";
    const bool diagramsOnly = argc >= 3 && std::string(argv[2]) == "diagrams";
    if (argc != 2 && !memoryOnly && !smoke && !((lookOnly || diagramsOnly) && argc <= 4)) {
        std::cerr << "usage: tolm_reading_view_benchmark INPUT_FOLDER [memory | look [ROUNDS] | smoke | diagrams "
                     "[ROUNDS]]\n";
        return 2;
    }
    const int lookRounds = smoke ? 1 : argc == 4 ? std::max(1, std::atoi(argv[3])) : 10;
    const auto iterations = [smoke](int full) { return smoke ? 1 : full; };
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
    // The next 30 KB, for a switch between two documents of the same kind.
    const std::size_t next = small.size() + 1;
    const std::string nextSource = document.substr(next, document.rfind("\n\n", next + 30 * 1024) + 1 - next);
    const Page nextPage{"30KB", render(nextSource)};
    const Page pages[] = {{"30KB", render(small)},
                          smoke ? Page{"30KB next", nextPage.body} : Page{"2MB", render(document)}};
    const Page plainPages[] = {{"30KB plain", render(withoutCodeMathAndDiagrams(small))},
                               {"30KB plain", render(withoutCodeMathAndDiagrams(nextSource))}};

    views->reading = std::make_unique<ReadingWebView>(views->environment, ReadingPageRequest{});
    GtkWidget* readingWindow = gtk_window_new();
    gtk_window_set_default_size(GTK_WINDOW(readingWindow), 1000, 800);
    gtk_window_set_child(GTK_WINDOW(readingWindow), views->reading->widget());
    gtk_window_present(GTK_WINDOW(readingWindow));
    // Before the bare view exists, so the tree holds the reading view's processes only.
    if (!lookOnly && !diagramsOnly) {
        // Long enough for the old web process to end and the new page to settle.
        memoryAfterDocuments(document, memoryOnly || smoke, smoke ? 2 : 100,
                             smoke ? Clock::duration::zero() : std::chrono::seconds(12));
    }

    views->bare = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", readingWebContext(), nullptr));
    views->bareLoaded = platform::ScopedSignalHandler::connect(
        views->bare, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer) {
            if (event == WEBKIT_LOAD_FINISHED) {
                views->bareFinished = true;
            }
        }),
        nullptr);
    GtkWidget* bareWindow = gtk_window_new();
    gtk_window_set_default_size(GTK_WINDOW(bareWindow), 1000, 800);
    gtk_window_set_child(GTK_WINDOW(bareWindow), GTK_WIDGET(views->bare));
    gtk_window_present(GTK_WINDOW(bareWindow));

    // Both web processes started and the page scripts read once before timing.
    views->reading->update(requestFor(pages[0], 17));
    spinUntil([] { return views->reading->coordinator().state() == ReadingPageCoordinator::PageState::ready; });
    webkit_web_view_load_html(views->bare, barePageHTML(pages[0]).c_str(), "tolmmarkdown-asset://document/");
    spinUntil([] { return views->bareFinished; });

    if (diagramsOnly) {
        // About 30 KB of the document around its middle diagram, cut at blank lines.
        std::size_t fence = 0;
        for (int diagram = 0; diagram <= 27 && fence != std::string::npos; ++diagram) {
            fence = document.find("```mermaid", fence + 1);
        }
        const std::size_t from = document.rfind("\n\n", fence - std::min<std::size_t>(fence, 15 * 1024)) + 2;
        const std::size_t to = document.find("\n\n", fence + 15 * 1024);
        const Page around{"30KB", render(document.substr(from, to - from))};
        if (around.body.find("class=\"mermaid") == std::string::npos) {
            std::cerr << "the slice around the middle diagram holds no diagram\n";
            return 1;
        }
        const std::size_t sourceStart = document.find('\n', fence) + 1;
        const std::string diagramSource = document.substr(sourceStart, document.find("```", sourceStart) - sourceStart);
        diagramPage(pages[1], around, diagramSource, argc == 4 ? lookRounds : 5);
        return 0;
    }
    if (lookOnly) {
        for (const Page& page : pages) {
            lookChanges(page, lookRounds);
        }
        return 0;
    }
    documentSwitches("30 KB with code, math and diagrams", pages[0], nextPage, smoke ? 2 : 21);
    documentSwitches("30 KB plain", plainPages[0], plainPages[1], smoke ? 2 : 21);
    switchesIntoANewProcess(plainPages[0], plainPages[1], smoke ? 1 : 5);
    if (memoryOnly) {
        return 0;
    }
    for (const Page& page : pages) {
        lookChanges(page, lookRounds);
    }

    for (const Page& page : pages) {
        benchmark::RegisterBenchmark(("ReadingView/" + page.name).c_str(), readingView, page)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(iterations(page.name == "2MB" ? 5 : 20));
        benchmark::RegisterBenchmark(("BareWebView/" + page.name).c_str(), bareView, page)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(iterations(page.name == "2MB" ? 5 : 20));
    }
    for (const Page& page : pages) {
        benchmark::RegisterBenchmark(("FontSizeByScript/" + page.name).c_str(), styleChange, page, "0")
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(iterations(20));
        benchmark::RegisterBenchmark(("FontSizeByScriptAndLayout/" + page.name).c_str(), styleChange, page,
                                     "document.body.offsetHeight")
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(iterations(10));
    }
    benchmark::RegisterBenchmark("DiagramsInView/2MB", diagramsInView, pages[1])
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(iterations(3));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
