// What one scroll report and one opened document cost on the main thread:
// each writes the whole suite file (temporary file, fsync, rename).
#include "Services/ReadingPositionStore.hpp"
#include "Services/RecentStore.hpp"

#include <benchmark/benchmark.h>
#include <glib.h>
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Settings go to a throw-away folder, set before GLib first reads it.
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

void recordReadingPositionAmongTwoHundred(benchmark::State& state)
{
    configHome();
    tolm::platform::DefaultsStore defaults("app.tolmmarkdown.bench.positions");
    tolm::services::ReadingPositionStore positions(defaults);
    for (int i = 0; i < 200; ++i) {
        positions.record(0.5, documentPath(i));
    }
    double fraction = 0;
    for (auto _ : state) {
        fraction = fraction >= 1 ? 0 : fraction + 0.01;
        positions.record(fraction, documentPath(7));
    }
    state.counters["fileBytes"] = static_cast<double>(std::filesystem::file_size(defaults.filePath()));
}
BENCHMARK(recordReadingPositionAmongTwoHundred)->Unit(benchmark::kMillisecond);

void recordRecentItemAmongTwelve(benchmark::State& state)
{
    configHome();
    tolm::platform::DefaultsStore defaults("app.tolmmarkdown.bench.recents");
    tolm::services::RecentStore recents(defaults);
    const tolm::platform::DefaultsData bookmark(48, 0x2A);
    int i = 0;
    for (auto _ : state) {
        recents.record("README.md", documentPath(i++ % 20), false, bookmark);
    }
    state.counters["fileBytes"] = static_cast<double>(std::filesystem::file_size(defaults.filePath()));
}
BENCHMARK(recordRecentItemAmongTwelve)->Unit(benchmark::kMillisecond);

// What start-up costs when the settings file is hostile and just under the
// size a settings file may have: millions of nested or of empty arrays.
void openHostileSettingsFile(benchmark::State& state)
{
    configHome();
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
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(configHome());
}
