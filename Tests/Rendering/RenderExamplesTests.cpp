// Runs the renderer examples in examples/*.txt: Markdown, a line holding only
// ".", and the expected body HTML, between fences of 32 backticks, as cmark's
// own spec tests are written. "→" in an example stands for a tab.

#include "Rendering/HTMLRenderer.hpp"
#include "Support/FakeFileProbe.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace tolm::rendering {
namespace {

namespace fs = std::filesystem;

// A line must equal this exactly to close an example, so shorter code fences can appear inside
// one.
constexpr std::string_view kFence = "````````````````````````````````";

// The file and the line of the opening fence serve the failure messages. The document name and
// mode keep these defaults unless the opening line overrides them.
struct Example {
    std::string file;
    int line = 0;
    std::string markdown;
    std::string html;
    std::string document = "doc.md";
    MarkdownRenderMode mode = MarkdownRenderMode::reader;
};

std::string withTabs(std::string text)
{
    // The arrow takes several bytes and the tab one, so the search goes on at the byte right after
    // the tab.
    for (std::size_t at = text.find("→"); at != std::string::npos; at = text.find("→", at + 1)) {
        text.replace(at, std::string_view("→").size(), "\t");
    }
    return text;
}

// "example" may be followed by "document=PATH" and "mode=finderPreview".
void applyOptions(Example& example, std::string_view options)
{
    // Words are split at white space, so a document path given here can't contain a space.
    std::istringstream words{std::string(options)};
    std::string word;
    while (words >> word) {
        if (word.starts_with("document=")) {
            example.document = word.substr(9);
        } else if (word == "mode=finderPreview") {
            example.mode = MarkdownRenderMode::finderPreview;
        } else {
            // Records a failure without stopping, so the remaining options and examples are still
            // read.
            ADD_FAILURE() << example.file << ":" << example.line << ": unknown option " << word;
        }
    }
}

// Walks the file line by line through three states: outside, Markdown, HTML, and back outside at
// the closing fence. Text between examples is skipped, which leaves room for notes there.
std::vector<Example> readExamples(const fs::path& file)
{
    std::vector<Example> examples;
    std::ifstream in(file);
    std::string line;
    int number = 0;
    enum class Part { outside, markdown, html } part = Part::outside;
    Example current;
    std::vector<std::string> htmlLines;
    while (std::getline(in, line)) {
        ++number;
        if (part == Part::outside) {
            const std::string opening = std::string(kFence) + " example";
            if (line.starts_with(opening)) {
                // Starts from a fresh value, so neither text nor options of the previous example
                // carry over.
                current = Example{file.filename().string(), number, {}, {}};
                applyOptions(current, std::string_view(line).substr(opening.size()));
                part = Part::markdown;
            }
        } else if (part == Part::markdown) {
            // The first line holding just a dot ends the Markdown, so an example can't contain
            // such a line in its source. In the HTML part it is ordinary text.
            if (line == ".") {
                part = Part::html;
                htmlLines.clear();
            } else {
                current.markdown += withTabs(line) + "\n";
            }
        } else if (line == kFence) {
            // Lines are joined without a final line feed, unlike the Markdown, where each line
            // ends in one. The comparison with the rendered body is exact, so this difference
            // matters.
            for (std::size_t i = 0; i < htmlLines.size(); ++i) {
                current.html += (i > 0 ? "\n" : "") + htmlLines[i];
            }
            examples.push_back(current);
            part = Part::outside;
        } else {
            htmlLines.push_back(withTabs(line));
        }
    }
    // A missing closing fence would otherwise drop the last example unnoticed.
    EXPECT_EQ(part, Part::outside) << file << " ends inside an example";
    return examples;
}

// Returns a new probe on each call, so questions recorded during one render don't show up in the
// next.
test::FakeFileProbe notesFolder()
{
    test::FakeFileProbe probe;
    probe.readable = {"/notes/img/p q.png", "/notes/img/logo.svg", "/notes/notes.txt", "/notes/docs/guide.md"};
    probe.outward = {"/notes/out"};
    return probe;
}

TEST(RenderExamples, RenderAsWritten)
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(fs::path(TOLM_TEST_SOURCE_DIR) / "examples")) {
        if (entry.path().extension() == ".txt") {
            files.push_back(entry.path());
        }
    }
    // Directory iteration has no fixed order; sorting keeps the order of failures stable.
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty());
    std::size_t count = 0;
    for (const fs::path& file : files) {
        for (const Example& example : readExamples(file)) {
            ++count;
            test::FakeFileProbe probe = notesFolder();
            const RenderedMarkdown rendered = renderMarkdown(example.markdown, fs::path("/notes") / example.document,
                                                             "/notes", example.mode, probe);
            EXPECT_EQ(rendered.bodyHTML, example.html)
                << example.file << ":" << example.line << "\nMarkdown:\n" << example.markdown;
        }
    }
    // Guards against a pass in which the reader found few examples or none, for instance after a
    // change to the fence format.
    EXPECT_GT(count, 50U);
}

// Every file-system question goes to the probe, and a destination that
// repeats asks nothing more.
TEST(RenderExamples, ProbeAnswersEveryQuestionOncePerDestination)
{
    const auto questions = [](const std::string& markdown) {
        test::FakeFileProbe probe = notesFolder();
        renderMarkdown(markdown, "/notes/doc.md", "/notes", MarkdownRenderMode::reader, probe);
        return probe.questions;
    };
    // Three of the five destinations are files. The web address and the heading link must not
    // reach the probe, and %20 must be decoded before the path is asked about.
    const std::string once = "![a](img/p%20q.png) [c](docs/guide.md) [e](x.md) [w](https://e.org) [h](#h)";
    const auto asked = questions(once);
    EXPECT_EQ(questions(once + "\n\n" + once), asked);
    std::vector<std::string> paths(asked.begin(), asked.end());
    // The probe may be asked more than one thing about a path, so repeats are dropped. Sorting
    // comes first because unique removes adjacent duplicates only.
    std::sort(paths.begin(), paths.end());
    paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
    EXPECT_EQ(paths, (std::vector<std::string>{"/notes/docs/guide.md", "/notes/img/p q.png", "/notes/x.md"}));
}

// Heading lines come from the text alone, whatever its links and images.
TEST(RenderExamples, HeadingSourceLineNeedsNoFiles)
{
    EXPECT_EQ(headingSourceLine("![a](/etc/passwd.png) [b](x.md)\n\n## B ![c](c.png)\n", "b-c"), 2);
}

} // namespace
} // namespace tolm::rendering
