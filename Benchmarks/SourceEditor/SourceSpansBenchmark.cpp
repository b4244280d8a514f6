// The editor's whole-text pass without a display: the spans of the render
// benchmark's 200 KB and 2 MB documents beside the parse they start from.
// Time per byte should stay flat from the small document to the large one.
//
// Usage: tolm_source_spans_benchmark INPUT_DIR [ROUNDS]
// INPUT_DIR holds document.md and slice.md from generate_document.py.

#include "Rendering/MarkdownDocument.hpp"
#include "SourceEditor/MarkdownSourceSpans.hpp"
#include "SourceEditor/UTF16Text.hpp"

#include "BenchmarkInput.hpp"
#include "ForkedTiming.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct Input {
    const char* label;
    std::string text;
    std::u16string utf16;
    std::vector<double> parse;
    std::vector<double> spans;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s INPUT_DIR [ROUNDS]\n", argv[0]);
        return 2;
    }
    const std::filesystem::path directory = argv[1];
    const int rounds = argc == 3 ? std::max(1, std::atoi(argv[2])) : 7;
    std::vector<Input> inputs;
    try {
        inputs.push_back({"200KB", tolm::bench::readInputFile(directory / "slice.md"), {}, {}, {}});
        inputs.push_back({"2MB", tolm::bench::readInputFile(directory / "document.md"), {}, {}, {}});
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s (run generate_document.py first)\n", error.what());
        return 1;
    }
    for (Input& input : inputs) {
        input.utf16 = tolm::editor::toUTF16(input.text);
    }
    // Interleaved rounds, so a load that comes and goes touches every row alike.
    for (int round = 0; round < rounds; ++round) {
        for (Input& input : inputs) {
            input.parse.push_back(tolm::bench::processorSecondsInChild([&] { tolm::rendering::MarkdownDocument::parse(input.text); }));
            input.spans.push_back(
                tolm::bench::processorSecondsInChild([&] { tolm::editor::MarkdownSourceSpans::spans(input.text, input.utf16); }));
        }
    }
    std::printf("Median of %d interleaved rounds, processor time of each in a fresh child process\n", rounds);
    std::printf("%-6s %10s %10s %14s %14s\n", "input", "parse ms", "spans ms", "parse ns/byte", "spans ns/byte");
    std::vector<double> parsePerByte;
    std::vector<double> spansPerByte;
    for (const Input& input : inputs) {
        const double bytes = static_cast<double>(input.text.size());
        parsePerByte.push_back(median(input.parse) * 1e9 / bytes);
        spansPerByte.push_back(median(input.spans) * 1e9 / bytes);
        std::printf("%-6s %10.1f %10.1f %14.1f %14.1f\n", input.label, median(input.parse) * 1e3,
                    median(input.spans) * 1e3, parsePerByte.back(), spansPerByte.back());
    }
    std::printf("time per byte, 2MB / 200KB: spans %.2f, parse alone %.2f\n", spansPerByte[1] / spansPerByte[0],
                parsePerByte[1] / parsePerByte[0]);
    std::printf("Goal: spans' time per byte flat within 1.5x from 200KB to 2MB.\n");
    return 0;
}
