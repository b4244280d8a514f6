// What one scroll report and one opened document cost on the main thread:
// each sets a value in the settings store, which writes the suite file
// (temporary file, fsync, rename) on its own thread shortly afterwards. Every
// call is timed on its own; the median and the 99th percentile are reported.
#include "Services/ReadingPositionStore.hpp"
#include "Services/RecentStore.hpp"

#include <benchmark/benchmark.h>
#include <glib.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Settings go to a throw-away folder, set before GLib first reads it (main() asks first).
const std::filesystem::path& configHome()
{
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "tolm-bench-XXXXXX").string();
        g_mkdtemp(pattern.data());
        ::setenv("XDG_CONFIG_HOME", pattern.c_str(), 1);
        return std::filesystem::path(pattern);
    }();
    return folder;
}

std::string documentPath(int i) { return "/home/reader/Documents/notes/project-" + std::to_string(i) + "/README.md"; }

double threadCPUMilliseconds()
{
    timespec now {};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Each call's time on the calling (main) thread: wall time, which a loaded
// machine stretches when it takes the processor away, and the thread's own
// processor time.
class CallTimes {
public:
    template <typename Call>
    void time(Call call)
    {
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = threadCPUMilliseconds();
        call();
        cpu_.push_back(threadCPUMilliseconds() - cpuStart);
        wall_.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }

    void report(benchmark::State& state)
    {
        state.counters["medianMs"] = percentile(wall_, 0.5);
        state.counters["p99Ms"] = percentile(wall_, 0.99);
        state.counters["cpuMedianMs"] = percentile(cpu_, 0.5);
        state.counters["cpuP99Ms"] = percentile(cpu_, 0.99);
    }

private:
    static double percentile(std::vector<double> values, double fraction)
    {
        std::sort(values.begin(), values.end());
        return values[std::min(values.size() - 1, static_cast<std::size_t>(fraction * static_cast<double>(values.size())))];
    }

    std::vector<double> wall_;
    std::vector<double> cpu_;
};

// A suite that holds 200 reading positions, as a long-used one does.
struct SuiteWithTwoHundredPositions {
    explicit SuiteWithTwoHundredPositions(const char* suite) : defaults(suite), positions(defaults)
    {
        for (int i = 0; i < 200; ++i) {
            positions.record(0.5, documentPath(i));
        }
    }
    tolm::platform::DefaultsStore defaults;
    tolm::services::ReadingPositionStore positions;
};

void recordReadingPositionAmongTwoHundred(benchmark::State& state)
{
    SuiteWithTwoHundredPositions suite("app.tolmmarkdown.bench.positions");
    auto& [defaults, positions] = suite;
    double fraction = 0;
    CallTimes times;
    for (auto _ : state) {
        fraction = fraction >= 1 ? 0 : fraction + 0.01;
        times.time([&] { positions.record(fraction, documentPath(7)); });
    }
    times.report(state);
    defaults.flush();
    state.counters["fileBytes"] = static_cast<double>(std::filesystem::file_size(defaults.filePath()));
}
BENCHMARK(recordReadingPositionAmongTwoHundred)->Unit(benchmark::kMillisecond)->Iterations(2000);

// The store alone: one set of a value as large as the 200 positions.
void setOneValueBesideTwoHundredPositions(benchmark::State& state)
{
    SuiteWithTwoHundredPositions suite("app.tolmmarkdown.bench.set");
    auto& defaults = suite.defaults;
    std::int64_t value = 0;
    CallTimes times;
    for (auto _ : state) {
        times.time([&] { defaults.set("tolm.bench.counter", ++value); });
    }
    times.report(state);
    defaults.flush();
}
BENCHMARK(setOneValueBesideTwoHundredPositions)->Unit(benchmark::kMillisecond)->Iterations(2000);

void recordRecentItemAmongTwelve(benchmark::State& state)
{
    tolm::platform::DefaultsStore defaults("app.tolmmarkdown.bench.recents");
    tolm::services::RecentStore recents(defaults);
    const tolm::platform::DefaultsData bookmark(48, 0x2A);
    int i = 0;
    CallTimes times;
    for (auto _ : state) {
        times.time([&] { recents.record("README.md", documentPath(i++ % 20), false, bookmark); });
    }
    times.report(state);
    defaults.flush();
    state.counters["fileBytes"] = static_cast<double>(std::filesystem::file_size(defaults.filePath()));
}
BENCHMARK(recordRecentItemAmongTwelve)->Unit(benchmark::kMillisecond)->Iterations(2000);

// What start-up costs when the settings file is hostile and just under the
// size a settings file may have: millions of nested or of empty arrays.
void openHostileSettingsFile(benchmark::State& state)
{
    constexpr std::size_t kBytes = 4 * 1024 * 1024 - 16;
    const bool deep = state.range(0) == 0;
    std::string contents = R"({"a":)";
    if (deep) {
        contents += std::string(kBytes / 2, '[') + std::string(kBytes / 2, ']');
    } else {
        contents += "[[]";
        while (contents.size() < kBytes) {
            contents += ",[]";
        }
        contents += "]";
    }
    contents += "}";
    const std::string suite = "app.tolmmarkdown.bench.hostile";
    const auto file = tolm::platform::DefaultsStore::directory() / (suite + ".json");
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << contents;
        state.ResumeTiming();
        tolm::platform::DefaultsStore defaults(suite);
        benchmark::DoNotOptimize(defaults.contains("a"));
    }
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    state.counters["peakRSSMiB"] = static_cast<double>(usage.ru_maxrss) / 1024;
    state.SetLabel(deep ? "nested" : "wide");
}
BENCHMARK(openHostileSettingsFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    configHome();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(configHome());
}
