// Opens a 2,000,000-byte document through a window's session (read and
// render on a worker, applied on the main context) and, in the same run,
// times renderMarkdown alone on the same text; while the session opens, a
// 1 ms timer on the main context measures the longest stall between its ticks,
// in wall time and in the main thread's own processor time (on a loaded
// machine the wall time also holds the time the thread waited for a core).
//
// Usage: tolm_session_open_benchmark INPUT_DIR [SETTINGS_BASE]
// INPUT_DIR holds document.md from Benchmarks/Rendering/generate_document.py;
// the settings go to a throw-away folder under SETTINGS_BASE (default: the
// temporary folder). Every open records the recent list and the last
// document; the store writes and syncs them on its own thread, so the disk
// under them should not show in the stall (/dev/shm for comparison).

#include "BenchmarkInput.hpp"
#include "Platform/MainContext.hpp"
#include "Rendering/HTMLRenderer.hpp"
#include "Services/PreferenceStore.hpp"
#include "Services/ReadingPositionStore.hpp"
#include "Services/RecentStore.hpp"
#include "Session/DocumentOpener.hpp"
#include "Session/UsageMonitoring.hpp"
#include "Session/WorkspaceSession.hpp"
#include "Support/FakeDocumentWatching.hpp"
#include "Support/FakeFolderServices.hpp"
#include "Support/FakeTextClipboard.hpp"
#include "Support/FakeUsageRecorder.hpp"

#include <glib.h>
#include <time.h>
#include <sigc++/connection.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::duration<double, std::milli>;

constexpr int kRepetitions = 7;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Stores {
    explicit Stores(tolm::platform::DefaultsStore& defaults) : preferences(defaults), positions(defaults), recents(defaults) {}
    tolm::services::PreferenceStore preferences;
    tolm::services::ReadingPositionStore positions;
    tolm::services::RecentStore recents;
};

double threadCPUMilliseconds()
{
    timespec now {};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

struct OpenTiming {
    double totalMs = 0;
    double longestStallMs = 0;
    double longestStallCPUMs = 0;
    double applyMs = 0;
};

// The usage monitor's clock is reset last when a load is applied: its time,
// against the moment the document appeared, bounds the apply step.
class TimedUsageMonitor final : public tolm::session::UsageMonitoring {
public:
    explicit TimedUsageMonitor(Clock::time_point& reset) : reset_(reset) {}
    void start() override {}
    void resetClock(const std::string&) override { reset_ = Clock::now(); }
    void onboardingShown() override {}
    void onboardingHidden() override {}
    void diskNoticeSet(const std::optional<tolm::session::DiskNotice>&) override {}
    void sidebarQuerySet(const std::string&) override {}
    void findQuerySet(const std::string&) override {}

private:
    Clock::time_point& reset_;
};

// One open in a fresh window, on this thread's own main context.
OpenTiming openThroughSession(const fs::path& file, Stores& stores)
{
    tolm::platform::MainContextScheduler scheduler;
    tolm::test::FakeUsageRecorder usage;
    tolm::test::FakeTextClipboard clipboard;
    Clock::time_point applied;
    tolm::session::WorkspaceSession session(tolm::session::SessionServices{
        .preferences = stores.preferences,
        .readingPositions = stores.positions,
        .recents = stores.recents,
        .scheduler = scheduler,
        .usage = usage,
        .clipboard = clipboard,
        .makeUsageMonitor = [&applied](auto&) { return std::make_unique<TimedUsageMonitor>(applied); },
        .makeFolderServices = [](auto&) { return std::make_unique<tolm::test::FakeFolderServices>(); },
        .makeDocumentWatching = [](auto&) { return std::make_unique<tolm::test::FakeDocumentWatching>(); },
    });

    Clock::time_point lastTick = Clock::now();
    Clock::duration longest{};
    double lastTickCPU = threadCPUMilliseconds();
    double longestCPU = 0;
    tolm::platform::ScheduledTask ticker;
    std::function<void()> tick = [&] {
        const Clock::time_point now = Clock::now();
        longest = std::max(longest, now - lastTick);
        lastTick = now;
        const double cpu = threadCPUMilliseconds();
        longestCPU = std::max(longestCPU, cpu - lastTickCPU);
        lastTickCPU = cpu;
        ticker = scheduler.postAfter(std::chrono::milliseconds(1), tick);
    };
    ticker = scheduler.postAfter(std::chrono::milliseconds(1), tick);

    Clock::time_point shown;
    sigc::connection watch =
        session.document.signalChanged().connect([&shown](const auto&) { shown = Clock::now(); });
    const Clock::time_point start = Clock::now();
    lastTick = start;
    lastTickCPU = threadCPUMilliseconds();
    session.documentOpener().openDocument(file, true, std::nullopt, false, std::string("sidebar"));
    while (!session.document.get()) g_main_context_iteration(scheduler.context(), TRUE);
    const Clock::time_point end = Clock::now();
    watch.disconnect();
    // The application of the result is the last thing that ran: count it.
    longest = std::max(longest, end - lastTick);
    longestCPU = std::max(longestCPU, threadCPUMilliseconds() - lastTickCPU);
    return {Milliseconds(end - start).count(), Milliseconds(longest).count(), longestCPU,
            Milliseconds(applied - shown).count()};
}

int runWithSettingsUnder(const char* base, const fs::path& file, const std::string& text)
{
    gchar* config = g_build_filename(base, "tolm-bench-XXXXXX", nullptr);
    if (g_mkdtemp(config) == nullptr) {
        std::fprintf(stderr, "cannot make a folder under %s\n", base);
        g_free(config);
        return 1;
    }
    g_setenv("XDG_CONFIG_HOME", config, TRUE);
    {
        tolm::platform::DefaultsStore defaults("app.tolmmarkdown.benchmark");
        Stores stores(defaults);

        std::vector<double> renders;
        std::vector<double> opens;
        std::vector<double> stalls;
        std::vector<double> cpuStalls;
        std::vector<double> applies;
        for (int i = 0; i < kRepetitions; ++i) {
            const Clock::time_point start = Clock::now();
            const auto rendered =
                tolm::rendering::renderMarkdown(text, file, file.parent_path(), tolm::rendering::MarkdownRenderMode::reader);
            renders.push_back(Milliseconds(Clock::now() - start).count());
            if (rendered.bodyHTML.empty()) return 1;
            const OpenTiming timing = openThroughSession(file, stores);
            opens.push_back(timing.totalMs);
            stalls.push_back(timing.longestStallMs);
            cpuStalls.push_back(timing.longestStallCPUMs);
            applies.push_back(timing.applyMs);
        }
        const double render = median(renders);
        const double open = median(opens);
        std::printf("settings under %s, median of %d runs\n", base, kRepetitions);
        std::printf("  renderMarkdown alone        %8.2f ms\n", render);
        std::printf("  open through the session    %8.2f ms  (%.2fx)\n", open, open / render);
        std::printf("  longest main-context stall  %8.2f ms  (worst run %.2f ms)\n", median(stalls),
                    *std::max_element(stalls.begin(), stalls.end()));
        std::printf("    in main-thread processor time %5.2f ms  (worst run %.2f ms)\n", median(cpuStalls),
                    *std::max_element(cpuStalls.begin(), cpuStalls.end()));
        std::printf("  applying the loaded document %7.2f ms  (worst run %.2f ms)\n", median(applies),
                    *std::max_element(applies.begin(), applies.end()));
    }
    std::error_code ignored;
    fs::remove_all(config, ignored);
    g_free(config);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s INPUT_DIR [SETTINGS_BASE]\n", argv[0]);
        return 2;
    }
    const fs::path file = fs::absolute(fs::path(argv[1]) / "document.md");
    std::string text;
    try {
        text = tolm::bench::readInputFile(file);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s (run generate_document.py first)\n", error.what());
        return 1;
    }
    std::printf("document: %s (%zu bytes)\n", file.c_str(), text.size());

    GMainContext* context = g_main_context_new();
    g_main_context_push_thread_default(context);
    // GLib reads the settings folder once per process: one base per run.
    const int status = runWithSettingsUnder(argc == 3 ? argv[2] : g_get_tmp_dir(), file, text);
    std::printf("Goals: session/render <= 1.2; longest stall < 16 ms.\n");
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
    return status;
}
