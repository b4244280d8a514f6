// Scans a folder tree with the workspace scanner and with `find ROOT -name
// '*.md'` in the same run. Without an argument it generates the tree: 5,000
// Markdown files in 500 folders, beside 20,000 other files.

#include "Support/MeasuredChild.hpp"
#include "Workspace/FileTreeBuilder.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using tolm::benchmarks::runMeasured;

constexpr int kRounds = 15;

void generateTree(const fs::path& root)
{
    static const char* const otherExtensions[] = {".png", ".txt", ".json", ".js", ".css", ".svg", ".pdf", ".yml"};
    int folderIndex = 0;
    // Each call makes one folder with 10 Markdown files and 40 others. The loops below call it 50
    // * (1 + 9) = 500 times, which gives 5,000 and 20,000 files.
    const auto fill = [&](const fs::path& folder) {
        fs::create_directories(folder);
        for (int index = 0; index < 10; ++index) {
            std::ofstream(folder / ("chapter " + std::to_string(index) + ".md")) << "# Chapter\n\nText.\n";
        }
        for (int index = 0; index < 40; ++index) {
            std::ofstream(folder / ("asset-" + std::to_string(index) + otherExtensions[index % 8])) << "data";
        }
        ++folderIndex;
    };
    for (int top = 0; top < 50; ++top) {
        const fs::path folder = root / ("part " + std::to_string(top));
        fill(folder);
        for (int sub = 0; sub < 9; ++sub) {
            fill(folder / ("section " + std::to_string(sub)));
        }
    }
    std::printf("generated %d folders in %s\n", folderIndex, root.c_str());
}

// Takes a copy, so sorting leaves the caller's order alone. The list must not be empty; with 15
// values the result is the one at index 7 after sorting.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double timeScan(const fs::path& root, int& fileCount)
{
    const auto start = std::chrono::steady_clock::now();
    // The scan's result is a temporary that dies at the end of this statement, so the time
    // includes freeing it.
    fileCount = tolm::workspace::FileTreeBuilder::build(root, {}, [] { return false; }).value().fileCount;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv)
{
    // The mode in which the benchmark starts itself again, so that the scanner also pays for
    // starting a process, as find does.
    if (argc == 3 && std::string(argv[1]) == "--scan") {
        int fileCount = 0;
        timeScan(argv[2], fileCount);
        std::printf("%d\n", fileCount);
        return 0;
    }
    fs::path root;
    fs::path generated;
    if (argc == 2) {
        root = argv[1];
    } else {
        // mkdtemp writes the final name over the X characters in place, hence a string that can be
        // modified.
        std::string pattern = (fs::temp_directory_path() / "tolm-tree-benchmark-XXXXXX").native();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            return 1;
        }
        generated = pattern;
        root = generated / "workspace";
        generateTree(root);
    }

    // Resolved here because /proc/self/exe names whichever program reads it; passed on as it
    // stands, it would mean the timing tool and not this benchmark.
    const std::string self = fs::canonical("/proc/self/exe").native();
    std::vector<double> inProcess;
    std::vector<double> ownProcess;
    std::vector<double> find;
    int fileCount = 0;
    timeScan(root, fileCount);  // warms the caches for both sides
    runMeasured({"find", root.native(), "-name", "*.md"});
    // The three measurements take turns within each round, so a slow spell of the machine touches
    // all of them rather than one.
    for (int round = 0; round < kRounds; ++round) {
        inProcess.push_back(timeScan(root, fileCount));
        ownProcess.push_back(runMeasured({self, "--scan", root.native()}).seconds);
        find.push_back(runMeasured({"find", root.native(), "-name", "*.md"}).seconds);
    }

    std::printf("Markdown files kept: %d (median of %d rounds, warm cache)\n", fileCount, kRounds);
    std::printf("  scanner in process      %8.2f ms\n", median(inProcess) * 1000);
    std::printf("  scanner as a process    %8.2f ms\n", median(ownProcess) * 1000);
    std::printf("  find -name '*.md'       %8.2f ms\n", median(find) * 1000);
    // Compares the two that both include process start and the timing tool. Medians of 12 ms and 5
    // ms would print 2.40.
    std::printf("  ratio (process / find)  %8.2f  (goal: at most 3)\n", median(ownProcess) / median(find));

    // Set only when the tree was made here, so a folder named on the command line is never
    // deleted.
    if (!generated.empty()) {
        fs::remove_all(generated);
    }
    return 0;
}
