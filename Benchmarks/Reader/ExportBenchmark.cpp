// Exports a document (the 2,000,000-byte one unless named) from a reading
// view as a PDF on light and on dark pages and builds its HTML export page,
// beside printing the same page straight to a PDF file (no preparation, no
// redraw), in interleaved rounds of one run. A 1 ms main-loop tick measures
// the longest stall during each, and the longest outside WebKit's print
// operation and GTK's write of the recently used files that follows every
// print to a file: the export's own; each is split into the main thread
// running, queued for a processor and blocked. Every print starts on a page at rest
// (its diagrams drawn), after an untimed first print, so no case pays for
// the page's first typesetting or WebKit's first print. "smoke" runs each
// case once on the document's first 30 KB: the test suite's check that it
// runs.
//
// Usage: tolm_export_benchmark INPUT_FOLDER [smoke | DOCUMENT [ROUNDS]]

#include "BenchmarkInput.hpp"
#include "Platform/GObjectPtr.hpp"
#include "Platform/MainContext.hpp"
#include "Platform/ScopedSignalHandler.hpp"
#include "Reader/ExportedHTMLPage.hpp"
#include "Reader/Gtk/ArticlePDFExporter.hpp"
#include "Reader/Gtk/ReadingWebView.hpp"
#include "Platform/BundleResources.hpp"
#include "Rendering/HTMLRenderer.hpp"

#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <gtk/gtk.h>
#include <gtkmm/init.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace tolm;
using namespace tolm::reader;

class QuietEnvironment : public ReadingViewEnvironment {
public:
    std::optional<std::string> shownDocumentPath() const override { return std::nullopt; }
    void openInBrowser(const std::string&) override {}
    void recordCodeCopied() override {}
};

// WebKit's own share of an export: from the call that starts its print
// operation to the operation's end. The benchmark stands in for that call
// (the program's own definition comes before the library's) to see when.
struct PrintSpan {
    Clock::time_point start;
    Clock::time_point end;
};
PrintSpan printSpan;
// The recently used files written since the last print started.
std::vector<PrintSpan> recentListWrites;

bool overlapsRecentListWrite(Clock::time_point from, Clock::time_point to)
{
    return std::any_of(recentListWrites.begin(), recentListWrites.end(),
                       [&](const PrintSpan& write) { return write.start < to && write.end > from; });
}

} // namespace

extern "C" void webkit_print_operation_print(WebKitPrintOperation* operation)
{
    using Print = void (*)(WebKitPrintOperation*);
    static const auto print = reinterpret_cast<Print>(dlsym(RTLD_NEXT, "webkit_print_operation_print"));
    const auto ended = +[](WebKitPrintOperation*) { printSpan.end = Clock::now(); };
    // Held until the next print: its operation is gone by then, and only one print runs at a time.
    static platform::ScopedSignalHandler finished;
    static platform::ScopedSignalHandler failed;
    finished = platform::ScopedSignalHandler::connect(operation, "finished", G_CALLBACK(ended), nullptr);
    failed = platform::ScopedSignalHandler::connect(operation, "failed", G_CALLBACK(ended), nullptr);
    printSpan = {Clock::now(), Clock::time_point::max()};
    recentListWrites.clear();
    print(operation);
}

// GTK's file printer adds every file it prints to the recently used files
// once the print has finished, and GTK's recent manager rewrites and syncs
// that list on the main thread a quarter of a second later: a part of
// printing to a file that a plain print pays as well. The benchmark stands in
// for GLib's write of the list to see when.
extern "C" gboolean g_bookmark_file_to_file(GBookmarkFile* bookmarks, const gchar* filename, GError** error)
{
    using Write = gboolean (*)(GBookmarkFile*, const gchar*, GError**);
    static const auto write = reinterpret_cast<Write>(dlsym(RTLD_NEXT, "g_bookmark_file_to_file"));
    const auto start = Clock::now();
    const gboolean written = write(bookmarks, filename, error);
    recentListWrites.push_back({start, Clock::now()});
    return written;
}

namespace {

double milliseconds(Clock::duration duration) { return std::chrono::duration<double, std::milli>(duration).count(); }

// The main thread's processor time and its time queued for a processor so
// far (the kernel's scheduler statistics), in milliseconds.
struct ThreadTimes {
    double running = 0;
    double queued = 0;
};

ThreadTimes mainThreadTimes()
{
    static const int file = ::open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC);
    std::array<char, 128> text{};
    const ssize_t read = file >= 0 ? ::pread(file, text.data(), text.size() - 1, 0) : -1;
    unsigned long long running = 0;
    unsigned long long queued = 0;
    if (read <= 0 || std::sscanf(text.data(), "%llu %llu", &running, &queued) != 2) {
        return {};
    }
    return {static_cast<double>(running) / 1e6, static_cast<double>(queued) / 1e6};
}

// The gaps between turns of a 1 ms main-loop tick while it runs: the longest
// of all, and the longest that does not overlap WebKit's print operation
// (our own steps, and whatever else the loop ran then). Each gap is split
// into the main thread running, waiting for a processor (the machine's load)
// and the rest: blocked, waiting on something.
class StallWatch {
public:
    struct Gap {
        Clock::time_point from;
        Clock::time_point to;
        ThreadTimes spent;

        double milliseconds() const { return ::milliseconds(to - from); }
        double blocked() const { return std::max(0.0, milliseconds() - spent.running - spent.queued); }
    };

    StallWatch() : last_(Clock::now()), lastTimes_(mainThreadTimes()) { tick(); }
    StallWatch(const StallWatch&) = delete;
    StallWatch& operator=(const StallWatch&) = delete;

    // Before WebKit's print operation; after it, less GTK's write of the
    // recently used files; that write.
    enum class Part { all, beforePrint, afterPrint, recentListWrite };

    Gap longest(Part part = Part::all) const
    {
        Gap found{};
        for (const Gap& gap : gaps_) {
            const bool counted =
                part == Part::all ||
                (part == Part::beforePrint && gap.to <= printSpan.start) ||
                (part == Part::afterPrint && gap.from >= printSpan.end && !overlapsRecentListWrite(gap.from, gap.to)) ||
                (part == Part::recentListWrite && overlapsRecentListWrite(gap.from, gap.to));
            if (counted && gap.to - gap.from > found.to - found.from) {
                found = gap;
            }
        }
        return found;
    }
    double longestMilliseconds(Part part = Part::all) const { return longest(part).milliseconds(); }
    Gap longestOutsidePrint() const
    {
        const Gap before = longest(Part::beforePrint);
        const Gap after = longest(Part::afterPrint);
        return before.milliseconds() >= after.milliseconds() ? before : after;
    }

private:
    void tick()
    {
        tick_ = scheduler_.postAfter(std::chrono::milliseconds(1), [this] {
            const auto now = Clock::now();
            const ThreadTimes times = mainThreadTimes();
            gaps_.push_back({last_, now, {times.running - lastTimes_.running, times.queued - lastTimes_.queued}});
            last_ = now;
            lastTimes_ = times;
            tick();
        });
    }

    platform::MainContextScheduler scheduler_;
    Clock::time_point last_;
    ThreadTimes lastTimes_;
    std::vector<Gap> gaps_;
    platform::ScheduledTask tick_;
};

// `gap` as counters named from `name` (its length, the main thread running,
// queued and blocked in it) when it is the longest of that name so far.
void countStall(benchmark::State& state, const std::string& name, const StallWatch::Gap& gap)
{
    if (state.counters.contains(name + "Ms") && gap.milliseconds() < state.counters[name + "Ms"]) {
        return;
    }
    state.counters[name + "Ms"] = gap.milliseconds();
    state.counters[name + "RunningMs"] = gap.spent.running;
    state.counters[name + "QueuedMs"] = gap.spent.queued;
    state.counters[name + "BlockedMs"] = gap.blocked();
}

// The longest stall of all, ours (outside WebKit's print and GTK's write of
// the recently used files) and the longest during that write, with the
// write's own longest time.
void countStalls(benchmark::State& state, const StallWatch& watch)
{
    countStall(state, "maxStall", watch.longest());
    countStall(state, "oursStall", watch.longestOutsidePrint());
    countStall(state, "recentListStall", watch.longest(StallWatch::Part::recentListWrite));
    for (const PrintSpan& write : recentListWrites) {
        const double taken = milliseconds(write.end - write.start);
        if (!state.counters.contains("recentListWriteMs") || taken > state.counters["recentListWriteMs"]) {
            state.counters["recentListWriteMs"] = taken;
        }
    }
}

void spinUntil(const std::function<bool()>& done)
{
    const auto limit = Clock::now() + std::chrono::minutes(15);
    while (!done()) {
        if (Clock::now() > limit) {
            std::cerr << "gave up waiting\n";
            std::exit(1);
        }
        g_main_context_iteration(nullptr, TRUE);
    }
}

// Waits, while a stall watch ticks, for GTK's write of the recently used
// files that follows a print to a file, so that every case sees its own; a
// GTK that writes none is given a few seconds.
void waitForRecentListWrite()
{
    const auto limit = Clock::now() + std::chrono::seconds(3);
    while (recentListWrites.empty() && Clock::now() < limit) {
        g_main_context_iteration(nullptr, TRUE);
    }
}

// Waits until every diagram of the page is drawn (or has failed). The page
// draws diagrams only as they near the view, so it is asked to typeset all of
// it first, as an export does.
void waitForPageAtRest(WebKitWebView* view)
{
    constexpr std::string_view script =
        "if (window.tolmmarkdownTypesetWholePage) { await window.tolmmarkdownTypesetWholePage(); }"
        "return !document.querySelector('.mermaid:not(.rendered):not(.failed)');";
    bool atRest = false;
    while (!atRest) {
        bool answered = false;
        webkit_web_view_call_async_javascript_function(
            view, script.data(), static_cast<gssize>(script.size()), nullptr, nullptr, nullptr, nullptr,
            [](GObject* source, GAsyncResult* result, gpointer data) {
                auto* reply = static_cast<std::pair<bool*, bool*>*>(data);
                const platform::GObjectPtr<JSCValue> value(
                    webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, nullptr));
                if (value) {
                    *reply->second = jsc_value_is_boolean(value.get()) && jsc_value_to_boolean(value.get());
                }
                *reply->first = true;
                delete reply;
            },
            new std::pair<bool*, bool*>(&answered, &atRest));
        spinUntil([&] { return answered; });
    }
}

struct Setup {
    QuietEnvironment environment;
    std::unique_ptr<ReadingWebView> view;
    std::filesystem::path root;
    std::string body;
};
Setup* setup = nullptr;

void exportPDF(benchmark::State& state, bool darkPages)
{
    double before = 0;
    double printing = 0;
    std::size_t bytes = 0;
    for (auto _ : state) {
        waitForPageAtRest(setup->view->webView());
        std::optional<ArticlePDFExporter::Result> result;
        StallWatch watch;
        const auto start = Clock::now();
        ArticlePDFExporter::exportPDF(setup->view->webView(), darkPages,
                                      [&](ArticlePDFExporter::Result answer) { result = std::move(answer); });
        spinUntil([&] { return result.has_value(); });
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        if (!*result) {
            state.SkipWithError(result->error().detail.c_str());
            return;
        }
        bytes = (*result)->size();
        waitForRecentListWrite();
        countStalls(state, watch);
        before = std::max(before, watch.longestMilliseconds(StallWatch::Part::beforePrint));
        printing = std::max(printing, milliseconds(printSpan.end - printSpan.start));
    }
    state.counters["oursBeforePrintMs"] = before;
    state.counters["pdfBytes"] = static_cast<double>(bytes);
    state.counters["printMs"] = printing;
}

// The page printed to `file` with the export's paper, until WebKit's print operation ends.
void printStraightToFile(const std::filesystem::path& file)
{
    gchar* uri = g_filename_to_uri(file.c_str(), nullptr, nullptr);
    bool finished = false;
    const platform::GObjectPtr<WebKitPrintOperation> operation(webkit_print_operation_new(setup->view->webView()));
    const platform::GObjectPtr<GtkPrintSettings> settings(ArticlePDFExporter::newPDFPrintSettings(uri));
    g_free(uri);
    const platform::GObjectPtr<GtkPageSetup> pageSetup(ArticlePDFExporter::newPDFPageSetup());
    webkit_print_operation_set_print_settings(operation.get(), settings.get());
    webkit_print_operation_set_page_setup(operation.get(), pageSetup.get());
    const auto handler = platform::ScopedSignalHandler::connect(
        operation.get(), "finished", G_CALLBACK(+[](WebKitPrintOperation*, bool* done) { *done = true; }), &finished);
    webkit_print_operation_print(operation.get());
    spinUntil([&] { return finished; });
}

// Whether a print made `file`, which is removed.
bool takePrintedFile(const std::filesystem::path& file)
{
    std::error_code error;
    const bool printed = std::filesystem::file_size(file, error) > 0 && !error;
    std::filesystem::remove(file, error);
    return printed;
}

std::filesystem::path printedFile()
{
    return std::filesystem::temp_directory_path() / "tolm-export-benchmark.pdf";
}

void printOnly(benchmark::State& state)
{
    double printing = 0;
    for (auto _ : state) {
        waitForPageAtRest(setup->view->webView());
        StallWatch watch;
        const auto start = Clock::now();
        printStraightToFile(printedFile());
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        waitForRecentListWrite();
        countStalls(state, watch);
        if (!takePrintedFile(printedFile())) {
            state.SkipWithError("no printed file");
            return;
        }
        printing = std::max(printing, milliseconds(printSpan.end - printSpan.start));
    }
    state.counters["printMs"] = printing;
}

void htmlPage(benchmark::State& state)
{
    const session::ExportedArticleShell shell{"light", "serif", false, 17, 800, 1.6};
    std::size_t bytes = 0;
    for (auto _ : state) {
        bytes = exportedHTMLPage(setup->body, setup->root, platform::readerStylesheet(), shell).size();
    }
    state.counters["pageBytes"] = static_cast<double>(bytes);
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    const bool smoke = argc == 3 && std::string_view(argv[2]) == "smoke";
    if (argc < 2 || argc > 4) {
        std::cerr << "usage: tolm_export_benchmark INPUT_FOLDER [smoke | DOCUMENT [ROUNDS]]\n";
        return 2;
    }
    const std::string documentName = argc >= 3 && !smoke ? argv[2] : "document.md";
    const int rounds = argc == 4 ? std::max(1, std::atoi(argv[3])) : smoke ? 1 : 3;
    // GTK adds each printed file to the recently used files under the
    // program's name, as in the program; in a folder of the run's own, not
    // the user's list (on the same disk, so its write costs the same).
    std::string dataHome = (std::filesystem::temp_directory_path() / "tolm-export-data-XXXXXX").string();
    if (g_mkdtemp(dataHome.data()) == nullptr) {
        std::cerr << "cannot make a data folder\n";
        return 1;
    }
    g_setenv("XDG_DATA_HOME", dataHome.c_str(), TRUE);
    g_set_prgname("tolm-export-benchmark");
    if (!gtk_init_check()) {
        std::cerr << "no display\n";
        return 1;
    }
    // The reading view uses gtkmm's wrappers of GTK objects.
    Gtk::init_gtkmm_internals();
    setup = new Setup;
    setup->root = argv[1];
    std::string document = bench::readInputFile(setup->root / documentName);
    if (smoke) {
        document.resize(document.rfind("\n\n", 30 * 1024) + 1);
    }
    setup->body = rendering::renderMarkdown(document, setup->root / documentName, setup->root,
                                            rendering::MarkdownRenderMode::reader)
                      .bodyHTML;
    ReadingPageRequest request;
    request.snapshot = {1, "light", 17, 800, 1.6, "serif", false, setup->root.string()};
    request.bodyHTML = setup->body;
    setup->view = std::make_unique<ReadingWebView>(setup->environment, request);
    GtkWidget* window = gtk_window_new();
    gtk_window_set_default_size(GTK_WINDOW(window), 1000, 800);
    gtk_window_set_child(GTK_WINDOW(window), setup->view->widget());
    gtk_window_present(GTK_WINDOW(window));
    spinUntil([] { return setup->view->coordinator().state() == ReadingPageCoordinator::PageState::ready; });

    waitForPageAtRest(setup->view->webView());
    printStraightToFile(printedFile());
    waitForRecentListWrite();
    if (!takePrintedFile(printedFile())) {
        std::cerr << "the untimed first print made no file\n";
        return 1;
    }

    // Rounds of the three cases in turn, one print each, so the load of the
    // moment falls on all of them alike: take medians across the rounds.
    const std::string size = std::to_string(document.size() / 1000) + "KB";
    for (int round = 0; round < rounds; ++round) {
        benchmark::RegisterBenchmark(("PrintToFileOnly/" + size).c_str(), printOnly)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
        benchmark::RegisterBenchmark(("ExportPDF/light/" + size).c_str(), exportPDF, false)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
        benchmark::RegisterBenchmark(("ExportPDF/dark/" + size).c_str(), exportPDF, true)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    }
    benchmark::RegisterBenchmark(("ExportHTMLPage/" + size).c_str(), htmlPage)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(smoke ? 1 : 5);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(dataHome, ignored);
    return 0;
}
