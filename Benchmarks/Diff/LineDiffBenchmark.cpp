// Diffs Markdown-like texts of 2,000, 5,000 and 20,000 lines with 1% of the
// lines changed, and runs GNU diff on the same two files in the same run:
// time and peak memory of both.

#include "Rendering/ReadingDiff.hpp"
#include "Support/MeasuredChild.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using tolm::rendering::ReadingDiff::Kind;
using tolm::benchmarks::runMeasured;

// Bytes come back unchanged, line ends included. A file that cannot be opened gives an empty
// string, not an error.
std::string readFile(const fs::path& path)
{
    std::ifstream stream(path, std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

// Headings, paragraphs and the blank lines between them, which repeat and
// make many equally long common subsequences.
std::vector<std::string> generateLines(std::size_t count, std::mt19937& random)
{
    // The draw below runs from 0 to 15, so this table must keep 16 entries or the range must
    // change with it.
    static const char* const words[] = {"reader", "folder", "the", "markdown", "line", "change", "of", "heading",
                                        "text", "disk", "window", "and", "render", "a", "note", "to"};
    std::uniform_int_distribution<int> word(0, 15);
    std::uniform_int_distribution<int> length(4, 14);
    std::vector<std::string> lines;
    for (std::size_t index = 0; index < count; ++index) {
        // Indices 4, 9, 14 and so on are blank. Headings fall on multiples of 40, which are also
        // multiples of 5, so the two cases never compete: index 40 becomes "## Section 1".
        if (index % 5 == 4) {
            lines.emplace_back();
        } else if (index % 40 == 0) {
            lines.push_back("## Section " + std::to_string(index / 40));
        } else {
            std::string line;
            // The length is drawn once, as the loop starts, so a paragraph line holds 4 to 14
            // words.
            for (int n = length(random); n > 0; --n) {
                line += std::string(line.empty() ? "" : " ") + words[word(random)];
            }
            lines.push_back(line);
        }
    }
    return lines;
}

void writeLines(const fs::path& path, const std::vector<std::string>& lines)
{
    std::ofstream stream(path, std::ios::binary);
    for (const std::string& line : lines) {
        stream << line << '\n';
    }
}

// `prefixes` is a set of single characters, not one string to match: "<>" counts lines that begin
// with either. In GNU diff's normal output that takes removed and added lines and leaves out the
// "12c12" headers and "---" separators.
std::size_t countLinesStartingWith(const fs::path& path, const std::string& prefixes)
{
    std::ifstream stream(path);
    std::size_t count = 0;
    for (std::string line; std::getline(stream, line);) {
        count += !line.empty() && prefixes.find(line[0]) != std::string::npos;
    }
    return count;
}

} // namespace

int main(int argc, char** argv)
{
    // The benchmark starts itself again in this mode, so the child's time and peak memory cover
    // one diff and none of the text generation or earlier rounds.
    if (argc == 4 && std::string(argv[1]) == "--diff") {
        const auto result = tolm::rendering::ReadingDiff::lines(readFile(argv[2]), readFile(argv[3]));
        std::printf("%zu\n", result.size());
        return 0;
    }

    // mkdtemp overwrites the X's in place, so the string must be writable and holds the real
    // folder name afterwards.
    std::string pattern = (fs::temp_directory_path() / "tolm-diff-benchmark-XXXXXX").native();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const fs::path folder = pattern;
    const std::string self = fs::canonical("/proc/self/exe").native();
    // The fixed seed repeats the same texts from run to run. One generator serves all sizes in
    // turn, so adding or reordering sizes changes the texts of those that follow.
    std::mt19937 random(1216);

    std::printf("%7s | %38s | %26s\n", "", "ReadingDiff", "GNU diff");
    std::printf("%7s | %8s %10s %8s %8s | %10s %8s %8s\n", "lines", "diff ms", "process ms", "peak MB", "changes",
                "process ms", "peak MB", "changes");
    for (const std::size_t count : {std::size_t{2000}, std::size_t{5000}, std::size_t{20000}}) {
        const std::vector<std::string> first = generateLines(count, random);
        std::vector<std::string> second = first;
        std::vector<std::size_t> indices(count);
        for (std::size_t index = 0; index < count; ++index) {
            indices[index] = index;
        }
        // Taking the front of a shuffled index list picks distinct lines, so 2,000 lines get
        // exactly 20 replacements. The new text is never one the generator makes, so GNU diff must
        // report at least 20 lines removed and 20 added.
        std::shuffle(indices.begin(), indices.end(), random);
        for (std::size_t index = 0; index < count / 100; ++index) {
            second[indices[index]] = "changed line " + std::to_string(index);
        }
        const fs::path firstPath = folder / ("first-" + std::to_string(count) + ".md");
        const fs::path secondPath = folder / ("second-" + std::to_string(count) + ".md");
        writeLines(firstPath, first);
        writeLines(secondPath, second);

        const std::string firstText = readFile(firstPath);
        const std::string secondText = readFile(secondPath);
        std::vector<double> times;
        std::size_t changes = 0;
        for (int round = 0; round < 5; ++round) {
            // Only the diff call is timed; counting the changes comes after the clock is read.
            const auto start = std::chrono::steady_clock::now();
            const auto result = tolm::rendering::ReadingDiff::lines(firstText, secondText);
            times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            changes = static_cast<std::size_t>(
                std::count_if(result.begin(), result.end(), [](const auto& line) { return line.kind != Kind::unchanged; }));
        }
        std::sort(times.begin(), times.end());
        const auto ours = runMeasured({self, "--diff", firstPath.native(), secondPath.native()});
        const fs::path gnuOutput = folder / "gnu-diff.txt";
        // diff exits with status 1 when the files differ, the normal outcome here. The output path
        // is the same for every size, so its lines are counted before the next size runs.
        const auto gnu = runMeasured({"diff", firstPath.native(), secondPath.native()}, gnuOutput.native());
        std::printf("%7zu | %8.2f %10.2f %8.1f %8zu | %10.2f %8.1f %8zu\n", count, times[times.size() / 2] * 1000,
                    ours.seconds * 1000, ours.peakMegabytes, changes, gnu.seconds * 1000, gnu.peakMegabytes,
                    countLinesStartingWith(gnuOutput, "<>"));
    }
    std::printf("Left: ReadingDiff::lines (diff ms: median of 5 in process; process ms and peak MB: a process that\n"
                "reads both files and diffs them). Right: GNU diff on the same files. Goal: peak under 64 MB.\n");
    fs::remove_all(folder);
    return 0;
}
