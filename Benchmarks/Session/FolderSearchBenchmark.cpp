// Searches a folder of 6,000 Markdown files (about 40 MB) for a word with
// the folder search, beside `grep -ril WORD ROOT` (and `rg -il`, where it is
// installed) in the same run. Without an argument it generates the folder.
// Two words: a rare one, so every file is read, and a common one, where the
// search stops at its 80 hits. The prose is mostly ASCII, with a word with
// diacritics on about one line in ten, as English notes have.

#include "Session/FolderSearch.hpp"
#include "Support/MeasuredChild.hpp"
#include "Workspace/FileTreeBuilder.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using tolm::benchmarks::runMeasured;

// An odd count, so the middle element of the sorted times is a true median: index 7 / 2 = 3, the
// fourth of seven.
constexpr int kRounds = 7;
constexpr int kFolders = 60;
constexpr int kFilesPerFolder = 100;

// Lines of ordinary prose; every 300th file holds the rare word once.
void generateFolder(const fs::path& root)
{
    // The modulus that picks a word below must equal the number of entries here, now 15.
    static const char* const words[] = {"reader", "folder", "notes", "Markdown", "heading", "paragraph", "table",
                                        "window", "sidebar", "document", "the", "of", "and", "with", "a"};
    // A fixed seed gives the same folder on every run, so figures from different runs compare. The
    // unsigned arithmetic wraps modulo 2^32 by definition.
    std::uint32_t seed = 12345;
    const auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    std::size_t bytes = 0;
    int fileIndex = 0;
    for (int folder = 0; folder < kFolders; ++folder) {
        const fs::path directory = root / ("part " + std::to_string(folder));
        fs::create_directories(directory);
        for (int file = 0; file < kFilesPerFolder; ++file, ++fileIndex) {
            std::string text = "# Chapter " + std::to_string(fileIndex) + "\n\n";
            // Sizes are in bytes and checked once per line, so a file ends at most one line past
            // 6,800; 6,000 of them make about 41 MB.
            while (text.size() < 6800) {
                for (int word = 0; word < 12; ++word) text += std::string(words[next() % 15]) + " ";
                text += next() % 10 == 0 ? "résumé\n" : "\n";
            }
            // The index runs on across folders: 150, 450 and so on up to 5850, thus 20 files. File
            // 150 is "part 1/chapter 50.md". Twenty stays below the 80 hits that would end the
            // search early.
            if (fileIndex % 300 == 150) text += "A quasar appears here.\n";
            // The temporary stream closes at the end of the statement, so the file is written out
            // before anything scans the folder.
            std::ofstream(directory / ("chapter " + std::to_string(file) + ".md")) << text;
            bytes += text.size();
        }
    }
    std::printf("generated %d files, %.1f MB in %s\n", fileIndex, static_cast<double>(bytes) / 1e6, root.c_str());
}

// Takes a copy, so sorting leaves the caller's order alone. The list must not be empty.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::vector<tolm::workspace::FileNode> scan(const fs::path& root)
{
    tolm::workspace::FileTreeOptions options;
    options.maximumFiles = 100000;
    return tolm::workspace::FileTreeBuilder::build(root, options, [] { return false; }).value().root.allFiles();
}

// Times the search only: the file list is made beforehand, and the callback never asks for a stop.
// The number of hits goes out through the last parameter.
double timeSearch(const fs::path& root, const std::vector<tolm::workspace::FileNode>& files, const std::string& word,
                  std::size_t& hits)
{
    const auto start = std::chrono::steady_clock::now();
    hits = tolm::session::FolderSearch::search(root, files, word, [] { return false; }).size();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The name goes into a shell command unquoted, so pass plain literals only.
bool installed(const char* tool) { return std::system((std::string("command -v ") + tool + " >/dev/null").c_str()) == 0; }

} // namespace

int main(int argc, char** argv)
{
    // The mode in which the benchmark starts itself as a child, so that process start and folder
    // scan count as they do for grep. It must return before the code below, which would generate a
    // folder.
    if (argc == 4 && std::string(argv[1]) == "--search") {
        std::size_t hits = 0;
        timeSearch(argv[2], scan(argv[2]), argv[3], hits);
        std::printf("%zu\n", hits);
        return 0;
    }
    fs::path root;
    fs::path generated;
    if (argc == 2) {
        root = argv[1];
    } else {
        // mkdtemp replaces the X's in place, hence the writable string.
        std::string pattern = (fs::temp_directory_path() / "tolm-search-benchmark-XXXXXX").native();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            return 1;
        }
        // Set only for a folder made here; it stays empty for one given by the user, which keeps
        // the removal at the end away from it.
        generated = pattern;
        root = generated / "workspace";
        generateFolder(root);
    }
    const std::vector<tolm::workspace::FileNode> files = scan(root);
    const std::string self = fs::canonical("/proc/self/exe").native();
    const bool hasRipgrep = installed("rg");

    for (const std::string word : {"quasar", "sidebar"}) {
        std::vector<double> inProcess, ownProcess, grep, ripgrep;
        double ownPeak = 0, grepPeak = 0;
        std::size_t hits = 0;
        timeSearch(root, files, word, hits);  // warms the page cache for every side
        // Each round runs every contender once, so a passing load on the machine falls on all of
        // them rather than on one.
        for (int round = 0; round < kRounds; ++round) {
            inProcess.push_back(timeSearch(root, files, word, hits));
            const auto own = runMeasured({self, "--search", root.native(), word});
            ownProcess.push_back(own.seconds);
            // Times are reported as medians, but memory as the highest peak of any round.
            ownPeak = std::max(ownPeak, own.peakMegabytes);
            const auto grepped = runMeasured({"grep", "-ril", word, root.native()});
            grep.push_back(grepped.seconds);
            grepPeak = std::max(grepPeak, grepped.peakMegabytes);
            if (hasRipgrep) ripgrep.push_back(runMeasured({"rg", "-il", word, root.native()}).seconds);
        }
        std::printf("\"%s\" in %zu files: %zu hits (median of %d rounds, warm cache)\n", word.c_str(), files.size(), hits,
                    kRounds);
        std::printf("  search in process         %8.1f ms\n", median(inProcess) * 1000);
        std::printf("  search as a process       %8.1f ms  (scan included, peak %.1f MB)\n", median(ownProcess) * 1000,
                    ownPeak);
        std::printf("  grep -ril                 %8.1f ms  (peak %.1f MB)\n", median(grep) * 1000, grepPeak);
        std::printf("  ratio (in process / grep) %8.2f  (goal: at most 1)\n", median(inProcess) / median(grep));
        // Without rg its list of times is empty, and median would read past the end.
        if (hasRipgrep) {
            std::printf("  rg -il                    %8.1f ms\n", median(ripgrep) * 1000);
            std::printf("  ratio (in process / rg)   %8.2f  (moonshot: at most 1.5)\n", median(inProcess) / median(ripgrep));
        }
    }
    if (!generated.empty()) fs::remove_all(generated);
    return 0;
}
