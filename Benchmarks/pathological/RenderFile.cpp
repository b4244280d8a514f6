// Renders one file and prints the render time in seconds and the size of the
// HTML it made: "SECONDS BYTES". The pathological-input script runs it once per
// case, in its own process, under a time limit.
//
// Usage: tolm_render_file [--cmark] FILE
// --cmark renders with plain cmark-gfm (parse + HTML) instead of renderMarkdown.

#include "BenchmarkInput.hpp"
#include "CmarkReference.hpp"
#include "Rendering/HTMLRenderer.hpp"

#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string_view>

int main(int argc, char** argv)
{
    const bool cmark = argc == 3 && std::string_view(argv[1]) == "--cmark";
    if (argc != 2 && !cmark) {
        std::fprintf(stderr, "usage: %s [--cmark] FILE\n", argv[0]);
        return 2;
    }
    try {
        const std::filesystem::path file = std::filesystem::absolute(argv[argc - 1]);
        const std::string source = tolm::bench::readInputFile(file);

        const auto start = std::chrono::steady_clock::now();
        const std::size_t outputSize =
            cmark ? tolm::bench::cmarkRenderHTML(source).size()
                  : tolm::rendering::renderMarkdown(source, file, file.parent_path(), tolm::rendering::MarkdownRenderMode::reader)
                        .bodyHTML.size();
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;

        std::printf("%.6f %zu\n", elapsed.count(), outputSize);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
