// Times the preview's page builder on a document near the size limit whose
// image tags exercise every path (attached, repeated, missing, over the
// count), and the host's MHTML writer on the largest reply a page can give.
//
// Usage: tolm_preview_benchmark [benchmark flags]

#include "Rendering/HTMLRenderer.hpp"
#include "TolmMarkdownPreview/FinderPreviewHTML.hpp"
#include "TolmMarkdownPreview/Host/MHTMLWriter.hpp"

#include <benchmark/benchmark.h>
#include <glib.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

void writeFile(const fs::path& path, const std::string& contents)
{
    std::ofstream(path, std::ios::binary) << contents;
}

// 40 images of 20 KB; about 1.9 MB of prose, lists, tables and code with an
// image tag every few lines, two thirds of them naming an image that exists.
fs::path makeDocument(const fs::path& folder)
{
    for (int i = 0; i < 40; ++i) {
        writeFile(folder / ("image" + std::to_string(i) + ".png"), std::string(20'000, static_cast<char>(i)));
    }
    std::string text = "# Preview benchmark\n\n";
    for (int block = 0; text.size() < 1'900'000; ++block) {
        text += "## Section " + std::to_string(block) + "\n\nSome *reading* text with `code`, a [link](#section-1) "
                "and math $x^2$ that goes on for a while to make a realistic paragraph of prose.[^n]\n\n";
        text += "- item one\n- [x] task\n\n| a | b |\n|---|---|\n| 1 | 2 |\n\n```js\nlet x = " +
                std::to_string(block) + ";\n```\n\n";
        text += "![picture " + std::to_string(block) + "](image" + std::to_string(block % 60) + ".png)\n\n";
    }
    text += "[^n]: The note.\n";
    writeFile(folder / "document.md", text);
    return folder / "document.md";
}

struct Fixture {
    fs::path folder;
    fs::path document;

    Fixture()
    {
        gchar* made = g_dir_make_tmp("tolm-preview-benchmark-XXXXXX", nullptr);
        folder = made;
        g_free(made);
        document = makeDocument(folder);
    }
    ~Fixture() { fs::remove_all(folder); }
};

const Fixture& fixture()
{
    static const Fixture shared;
    return shared;
}

void BM_PageOfALargeDocument(benchmark::State& state)
{
    const Fixture& f = fixture();
    for (auto _ : state) {
        auto result = tolm::preview::FinderPreviewHTML::make(f.document, "body { color: black; }");
        benchmark::DoNotOptimize(result.page.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(fs::file_size(f.document)));
}
BENCHMARK(BM_PageOfALargeDocument)->Unit(benchmark::kMillisecond);

// The image pass alone, over the rendered body of the same document.
void BM_ImagePassOfALargeDocument(benchmark::State& state)
{
    const Fixture& f = fixture();
    std::ifstream in(f.document, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const tolm::rendering::RenderedMarkdown rendered =
        tolm::rendering::renderMarkdown(text.str(), f.document, f.folder, tolm::rendering::MarkdownRenderMode::finderPreview);
    for (auto _ : state) {
        auto embedded = tolm::preview::FinderPreviewHTML::embedImages(rendered.bodyHTML, f.folder);
        benchmark::DoNotOptimize(embedded.body.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(rendered.bodyHTML.size()));
}
BENCHMARK(BM_ImagePassOfALargeDocument)->Unit(benchmark::kMillisecond);

// 32 attachments of 5,000,000 bytes: the most one page can carry.
void BM_MHTMLOfTheLargestReply(benchmark::State& state)
{
    tolm::preview::PreviewDocument document;
    document.title = "Largest";
    document.textEncoding = "UTF-8";
    document.page = std::string(2'000'000, 'p');
    for (int i = 1; i <= 32; ++i) {
        document.attachments.push_back({"image" + std::to_string(i), "image/png", std::string(5'000'000, 'x')});
    }
    for (auto _ : state) {
        std::ofstream out("/dev/null", std::ios::binary);
        tolm::preview::writeMHTML(out, document, "file:///largest.md");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * (2'000'000 + 32 * 5'000'000));
}
BENCHMARK(BM_MHTMLOfTheLargestReply)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
