// Times cmark-gfm's own parse + HTML rendering and our renderMarkdown on the
// same generated documents in one run, then prints how they compare.
//
// Usage: tolm_render_benchmark [benchmark flags] INPUT_DIR
// INPUT_DIR holds document.md and slice.md from generate_document.py.

#include "BenchmarkInput.hpp"
#include "CmarkReference.hpp"
#include "Rendering/HTMLRenderer.hpp"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Loads two documents of different size, registers one benchmark per renderer for each, runs them
// and prints a comparison. The registered functions refer to the Input objects rather than copying
// them, so the vector must be filled first and must not be resized or destroyed before the runs
// end. While the library runs the benchmarks, SummaryReporter collects their medians under
// "name/label", and printSummary rebuilds the same keys to look them up.
struct Input {
    std::string label;
    fs::path file;
    std::string text;
};

constexpr const char* cmarkName = "cmark-gfm parse+html";
constexpr const char* oursName = "renderMarkdown";
// Must stay at 2 or more: the library computes no median aggregate from a single repetition, and
// the summary would then have no rows.
constexpr int kRepetitions = 5;

// Keeps the median real time of every benchmark's repetitions so that the
// comparison can be printed after the usual console table. The median keeps
// a build running beside the benchmark from skewing the figures much.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    // Colour is used only when standard output is a terminal, so redirected output holds a plain
    // table without escape codes.
    SummaryReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median" && !run.error_occurred) {
                // function_name leaves out the suffixes that the library adds for repetitions and
                // real time, so the key is simply, for example, "renderMarkdown/2MB". Accumulated
                // time divided by iterations gives seconds per render, whatever display unit the
                // benchmark has.
                seconds_[run.run_name.function_name] = run.real_accumulated_time / static_cast<double>(run.iterations);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Median seconds per render, or a negative value when the benchmark did not run.
    double seconds(const std::string& name) const
    {
        auto found = seconds_.find(name);
        return found == seconds_.end() ? -1 : found->second;
    }

private:
    std::map<std::string, double> seconds_;
};

// Times `render`, which returns the size of the HTML it made.
void registerRender(const char* name, const Input& input, std::function<std::size_t()> render)
{
    // `render` is copied because the parameter is gone by the time the benchmark runs, whereas
    // `input` is held by reference and has to outlive the run.
    benchmark::RegisterBenchmark((std::string(name) + "/" + input.label).c_str(),
                                 [&input, render](benchmark::State& state) {
                                     std::size_t outputSize = 0;
                                     for (auto _ : state) {
                                         outputSize = render();
                                         // Keeps the compiler from dropping the result as unused.
                                         benchmark::DoNotOptimize(outputSize);
                                     }
                                     // Counts Markdown bytes read, not HTML bytes written, so the
                                     // throughput of both renderers is measured against the same
                                     // amount of work.
                                     state.SetBytesProcessed(state.iterations() *
                                                             static_cast<int64_t>(input.text.size()));
                                     state.counters["output"] = static_cast<double>(outputSize);
                                 })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Repetitions(kRepetitions)
        ->ReportAggregatesOnly(true);
}

// Takes the first input as the small document and the last as the large one, so the order of
// `inputs` decides which way the growth ratio is calculated.
void printSummary(const SummaryReporter& reporter, const std::vector<Input>& inputs)
{
    std::printf("\nMedian of %d repetitions\n%-8s %14s %16s %12s\n", kRepetitions, "input", "cmark-gfm ms",
                "renderMarkdown ms", "ours/cmark");
    for (const Input& input : inputs) {
        double cmark = reporter.seconds(std::string(cmarkName) + "/" + input.label);
        double ours = reporter.seconds(std::string(oursName) + "/" + input.label);
        // A benchmark left out by a filter flag has the time -1, so its row is skipped; the test
        // also rules out division by zero.
        if (cmark <= 0 || ours <= 0) {
            continue;
        }
        std::printf("%-8s %14.2f %17.2f %12.2f\n", input.label.c_str(), cmark * 1e3, ours * 1e3, ours / cmark);
    }
    const std::string small = "/" + inputs.front().label;
    const std::string large = "/" + inputs.back().label;
    for (const char* name : {cmarkName, oursName}) {
        double smallTime = reporter.seconds(name + small);
        double largeTime = reporter.seconds(name + large);
        if (smallTime > 0 && largeTime > 0) {
            std::printf("%s: time(%s) / time(%s) = %.2f\n", name, inputs.back().label.c_str(),
                        inputs.front().label.c_str(), largeTime / smallTime);
        }
    }
    std::printf("Goals: ours/cmark <= 2; time(2MB) / time(200KB) <= 11.\n");
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Initialize has already removed the benchmark flags it recognises from argv, so only the
    // program name and INPUT_DIR should remain.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s [benchmark flags] INPUT_DIR\n", argv[0]);
        return 2;
    }
    const fs::path directory = fs::absolute(argv[1]);
    std::vector<Input> inputs{{"200KB", directory / "slice.md", {}}, {"2MB", directory / "document.md", {}}};

    try {
        for (Input& input : inputs) {
            input.text = tolm::bench::readInputFile(input.file);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s (run generate_document.py first)\n", error.what());
        return 1;
    }

    // Starts only after every text is loaded, since each lambda reads its Input later, during the
    // run.
    for (const Input& input : inputs) {
        registerRender(cmarkName, input, [&input] { return tolm::bench::cmarkRenderHTML(input.text).size(); });
        registerRender(oursName, input, [&input, &directory] {
            return tolm::rendering::renderMarkdown(input.text, input.file, directory, tolm::rendering::MarkdownRenderMode::reader)
                .bodyHTML.size();
        });
    }

    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printSummary(reporter, inputs);
    benchmark::Shutdown();
    return 0;
}
