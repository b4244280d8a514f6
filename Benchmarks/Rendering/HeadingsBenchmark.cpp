// 2 MB documents of one-line headings, rendered by cmark-gfm alone (parse +
// HTML) and by renderMarkdown (which adds each heading's identifier and the
// outline's list) in interleaved rounds of one run: medians and their ratio.
//
// Usage: tolm_headings_benchmark [ROUNDS]

#include "CmarkReference.hpp"
#include "ForkedTiming.hpp"
#include "Rendering/HTMLRenderer.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// Builds two heading-only documents, times both renderers on each of them once per round, and
// prints the medians with their ratio. Each Input carries its text along with its two lists of
// samples. Every round appends one sample to each list, so the lists stay equal in length and hold
// at least one value when median reads them.
constexpr std::size_t kDocumentBytes = 2'000'000;

struct Input {
    const char* label;
    std::string text;
    std::vector<double> cmark;
    std::vector<double> ours;
};

// Calls `line` with 0, 1, 2 and so on until the text reaches kDocumentBytes; the last line is kept
// whole, so the result may run slightly over. The 4-byte "# a\n" takes 500,000 calls and ends at
// exactly 2,000,000 bytes.
std::string repeatedTo(const std::function<std::string(int)>& line)
{
    std::string text;
    for (int i = 0; text.size() < kDocumentBytes; ++i) {
        text += line(i);
    }
    return text;
}

// Sorts its own copy, so the caller's samples keep their round order. `values` must not be empty.
// An even count yields the upper of the two middle values: four samples give index 2.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    // atoi returns 0 for text that is not a number, which max raises to one round.
    const int rounds = argc == 2 ? std::max(1, std::atoi(argv[1])) : 7;
    static const char* const words[] = {"Setup", "Reading", "Notes", "Export", "Folders", "Search", "Themes"};
    std::vector<Input> inputs{
        {"identical (# a)", repeatedTo([](int) { return std::string("# a\n"); }), {}, {}},
        {"distinct (## Words n)", repeatedTo([](int i) {
             return "## " + std::string(words[i % 7]) + " and " + words[(i / 7) % 7] + " " + std::to_string(i) + "\n";
         }),
         {}, {}},
    };
    const std::filesystem::path file = "/nonexistent/headings.md";
    for (int round = 0; round < rounds; ++round) {
        for (Input& input : inputs) {
            input.cmark.push_back(tolm::bench::processorSecondsInChild([&] { tolm::bench::cmarkRenderHTML(input.text); }));
            input.ours.push_back(tolm::bench::processorSecondsInChild([&] {
                tolm::rendering::renderMarkdown(input.text, file, file.parent_path(),
                                                tolm::rendering::MarkdownRenderMode::reader);
            }));
        }
    }
    std::printf("Median of %d interleaved rounds, processor time of each in a fresh child process; %zu-byte documents\n",
                rounds, kDocumentBytes);
    std::printf("%-24s %12s %16s %10s\n", "headings", "cmark-gfm ms", "renderMarkdown ms", "ours/cmark");
    for (const Input& input : inputs) {
        std::printf("%-24s %12.1f %16.1f %10.2f\n", input.label, median(input.cmark) * 1e3, median(input.ours) * 1e3,
                    median(input.ours) / median(input.cmark));
    }
    std::printf("Goal: ours/cmark <= 1.3.\n");
    return 0;
}
